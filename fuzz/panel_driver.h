#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "fake_port.h"
#include "fake_store.h"
#include "fake_window.h"
#include "generator_dlg.h"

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

    const char* Perform(std::uint8_t nStep, CFuzzInput& in);
    const char* ReadThenTick(const Bytes& chunk);
    const char* BigReadThenTick(CFuzzInput& in);
    const char* RecordThenTick(CFuzzInput& in);
    const char* Tick(int nTicks);
    const char* Operate(const std::function<void()>& operation, bool bSendsFrequency);
    const char* ClickRadio(int nId, bool bSendsFrequency);
    const char* ReleaseSlider(int nId, int nPos);
    const char* TypeAndSet(CFuzzInput& in);
    const char* SetLinkState(int nState);
    void KeepMemoryBounded();

    CFakePort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg;
    CFakeWindow m_window;
};
