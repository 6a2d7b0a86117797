#pragma once

#include "framework/dialog.h"
#include "generator/setup_runner.h"

// Template 100: the About box and the Options dialog in one.
class CSetupDlg : public CDialog {
public:
    CSetupDlg();
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;

    int m_nPort = 0;
    int m_nSerialChar = 0;
    std::string m_strPortReason;  // tooltip of the port field
};

// Runs CSetupDlg over the main window and carries the two fields in and out.
class CSetupRunner : public ISetupRunner {
public:
    int Run(IWindow& owner, SSetupValues& values) override;
};
