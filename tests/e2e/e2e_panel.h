// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator_dlg.h"
#include "link/serial_port.h"
#include "store/qt_profile_store.h"
#include "tests/e2e/panel_view.h"
#include "ui/setup_dlg.h"

class CQtWindow;
class CTickProbe;

// The panel wired as the program wires it: the real link, the settings store of this process
// with port 1 of [Ports] naming the device, the setup dialog and the main window, offscreen.
// Its actions are the user's: mouse clicks and key presses on the widgets.
class CE2ePanel {
public:
    // lockDirectory: where the link looks for lock files; "" for the system's own.
    explicit CE2ePanel(const QString& device, const std::string& lockDirectory = {});
    ~CE2ePanel();
    CE2ePanel(const CE2ePanel&) = delete;
    CE2ePanel& operator=(const CE2ePanel&) = delete;

    // The window's start-up (settings, port, poll timer), then shows it as the active window.
    bool Start();

    CGeneratorDlg& Dlg() { return m_dlg; }
    CQtWindow& Window() { return *m_pWindow; }
    CTickProbe& Probe() { return *m_pProbe; }
    CQtProfileStore& Store() { return m_store; }
    SPanelView View() const;
    // What the window showed right after its start-up, before any tick could run.
    const SPanelView& StartUpView() const { return m_startUpView; }
    // What the link warned about, as the program would have shown it.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    // A left click on a button or radio (on its indicator).
    void Click(int nId);
    // Selects the whole text of the frequency box and types this over it.
    void TypeFrequency(const QString& text);
    void PressEnterInFrequency();
    // A click on the groove of a slider, below or above the thumb: it pages toward the click.
    void ClickSliderGroove(int nId, bool bBelowThumb);

private:
    std::vector<std::string> m_warnings;
    CQtProfileStore m_store;
    CSerialPort m_port;
    CSetupRunner m_setup;
    CGeneratorDlg m_dlg;
    std::unique_ptr<CQtWindow> m_pWindow;
    CTickProbe* m_pProbe;  // a child of the window
    SPanelView m_startUpView;
};

// Makes port number nPort stand for this device in the settings of this process.
void ConfigurePortDevice(int nPort, const QString& device);
