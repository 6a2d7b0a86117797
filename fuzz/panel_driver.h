// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "generator/generator_dlg.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_window.h"

class CFuzzInput;

// The panel on a fake window and a fake port, played step by step from a fuzzer's input: the
// generator's bytes in any split, ticks of the poll timer, the user's clicks, texts and slider
// releases, and the link coming and going. Every step ends with the invariant check.
class CPanelDriver {
public:
    explicit CPanelDriver(bool bLinkReady);
    CPanelDriver(const CPanelDriver&) = delete;
    CPanelDriver& operator=(const CPanelDriver&) = delete;

    // Takes one step from the input. Returns the first broken invariant, or nullptr.
    const char* Step(CFuzzInput& in);

private:
    using Bytes = std::vector<std::uint8_t>;
    using StepHandler = const char* (CPanelDriver::*)(CFuzzInput&);

    // The steps, in the order the input's step byte picks them.
    const char* OnRead(CFuzzInput& in);
    const char* OnBigRead(CFuzzInput& in);
    const char* OnRecord(CFuzzInput& in);
    const char* OnAck(CFuzzInput& in);
    const char* OnTicks(CFuzzInput& in);
    const char* OnWave(CFuzzInput& in);
    const char* OnFilter(CFuzzInput& in);
    const char* OnMemory(CFuzzInput& in);
    const char* OnSet(CFuzzInput& in);
    const char* OnAmplitude(CFuzzInput& in);
    const char* OnOffset(CFuzzInput& in);
    const char* OnSave(CFuzzInput& in);
    const char* OnLink(CFuzzInput& in);
    const char* OnCaller(CFuzzInput& in);
    static const StepHandler kSteps[];

    const char* ReadThenTick(const Bytes& chunk);
    const char* Tick(int nTicks);
    const char* Operate(const std::function<void()>& operation, bool bSendsFrequency);
    const char* ClickRadio(int nId, bool bSendsFrequency);
    const char* ReleaseSlider(int nId, int nPos);
    void KeepMemoryBounded();

    CFakePort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg;
    int m_nCaller = 0;  // another front end on the panel's session
    CFakeWindow m_window;
};
