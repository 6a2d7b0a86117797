#pragma once

#include <memory>
#include <string>

#include "fake_store.h"
#include "generator_dlg.h"
#include "qt_window.h"
#include "serial_port.h"
#include "setup_dlg.h"

// The real panel, as the program wires it, on a window offscreen: the real link on a device
// path of the test's, settings kept in memory.
class CPanelHarness {
public:
    explicit CPanelHarness(std::string device);
    ~CPanelHarness();
    std::string Text(int nId) const;
    std::string ToolTip(int nId) const;
    CGeneratorDlg& Dlg() { return m_dlg; }
    CQtWindow& Window() { return *m_pWindow; }
    CSerialPort& Port() { return m_port; }

private:
    std::string m_device;
    CFakeStore m_store;
    CSerialPort m_port;
    CSetupRunner m_setup;
    CGeneratorDlg m_dlg;
    std::unique_ptr<CQtWindow> m_pWindow;
};

bool WaitFor(const std::function<bool()>& condition, int nTimeoutMs);
