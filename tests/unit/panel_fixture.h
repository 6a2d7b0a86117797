// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "generator/generator_dlg.h"
#include "res/resource.h"
#include "res/templates.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_window.h"

using Bytes = std::vector<std::uint8_t>;

// Failure messages name the wait instead of dumping its bytes.
inline void PrintTo(EExpect expect, std::ostream* pOut) {
    *pOut << (expect == EExpect::kAck ? "kExpectAck" : "kExpectRecord");
}

// The panel on a fake window, port and store, started as the window system would start it.
class PanelTest : public ::testing::Test {
protected:
    explicit PanelTest(ISetupRunner* pSetup = nullptr) : m_dlg(m_port, m_store, pSetup) {}
    void Start() { m_bInit = m_window.Start(m_dlg); }
    std::string Text(int nId) const { return m_window.GetText(nId); }
    bool Checked(int nId) const { return m_window.GetCheck(nId); }
    Bytes Written() { return m_port.TakeWritten(); }
    // Starts with the generator counted as answering and nothing pending.
    void StartAnswering() {
        Start();
        m_window.Tick();  // sends "?"
        m_port.Queue(Record());
        m_window.Tick();
        m_port.TakeWritten();
    }
    // A command that waits for its acknowledgement, its bytes dropped.
    void ArmAckWait() {
        m_window.ClickRadio(res::IDC_FILTER_FIRST);
        m_port.TakeWritten();
    }
    // The generator acknowledges; the panel takes it on the tick.
    void Acknowledge() {
        m_port.Queue({0xD3});
        m_window.Tick();
    }
    // The device goes away and stays away: the next tick shows "Not ready!".
    void LoseDevice() {
        m_port.m_nState = m_port.m_nDefaultState = IPort::kStateNoPort;
        m_window.Tick();
    }
    // The lost device is back: ticks until the panel has found it again (it looks about once a
    // second), and drops what it wrote meanwhile.
    void FindDeviceAgain() {
        m_port.m_nDefaultState = IPort::kStateReady;
        for (int i = 0; i < CGeneratorDlg::kReopenTicks && !m_dlg.Session().State().bReady; ++i)
            m_window.Tick();
        ASSERT_TRUE(m_dlg.Session().State().bReady);
        m_port.TakeWritten();
    }
    static Bytes Record(Bytes fields = {0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x00}) {
        Bytes r{0xD2};
        r.insert(r.end(), fields.begin(), fields.end());
        r.push_back(0x0A);
        r.push_back(0xD3);
        return r;
    }

    CFakePort m_port;
    CFakeStore m_store;
    CGeneratorDlg m_dlg;
    CFakeWindow m_window{res::GeneratorTemplate()};
    bool m_bInit = false;
};
