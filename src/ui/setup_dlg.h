// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "framework/dialog.h"
#include "generator/setup_runner.h"
#include "ui/device_section.h"

// Template 100: the About box and the Options dialog in one.
class CSetupDlg : public CDialog {
public:
    CSetupDlg();
    // The Options use, with the serial devices of the system behind pServices.
    CSetupDlg(const SSetupServices& services, const SSetupValues& values);
    ~CSetupDlg() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnEvent(const SEvent& e) override;
    void OnOK() override;
    bool DestroyWindow() override;

    int m_nPort = 0;
    int m_nSerialChar = 0;
    std::string m_strPortReason;  // tooltip of the port field
    bool m_bAbout = false;        // used as the About box

private:
    const SSetupServices* m_pServices = nullptr;
    int m_nLinkPort = 0;
    std::function<bool()> m_generatorOn;
    std::unique_ptr<CDeviceSection> m_pDevices;  // while the Options window is open
};

// Runs CSetupDlg over the main window and carries the two fields in and out.
class CSetupRunner : public ISetupRunner {
public:
    CSetupRunner() = default;
    // Options then offers the serial devices.
    explicit CSetupRunner(SSetupServices services) : m_services(std::move(services)) {}
    int Run(IWindow& owner, SSetupValues& values) override;

private:
    static int RunFields(IWindow& owner, CSetupDlg& dlg, SSetupValues& values);

    SSetupServices m_services;
};
