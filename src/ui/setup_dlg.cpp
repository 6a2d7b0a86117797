// SPDX-License-Identifier: MIT
#include "ui/setup_dlg.h"

#include "framework/data_exchange.h"
#include "res/resource.h"
#include "res/templates.h"

// Serves as the About box and as the Options dialog with one class, its constructor chosen by
// CSetupRunner::Run. RunFields loads the fields, runs the dialog modally and copies port and
// character back only when Options ends with IDOK, so Cancel leaves the caller's values as they
// were. The device section exists from OnInitDialog to DestroyWindow and only when services were
// given; without it no event is taken here.
CSetupDlg::CSetupDlg() : CDialog(res::SetupTemplate()) {}

CSetupDlg::CSetupDlg(const SSetupServices& services, const SSetupValues& values)
    : CDialog(res::OptionsTemplate()),
      m_pServices(&services),
      m_nLinkPort(values.nLinkPort),
      m_generatorOn(values.generatorOn) {}

CSetupDlg::~CSetupDlg() = default;

bool CSetupDlg::OnEvent(const SEvent& e) {
    return m_pDevices && m_pDevices->OnEvent(e);
}

// Nothing typed in the About box is used, so there is nothing to check before it closes.
void CSetupDlg::OnOK() {
    if (m_bAbout) {
        if (GetWindow()) GetWindow()->EndDialog(IDOK);
        return;
    }
    // Comes before the base class's OK, so the typed device is taken while the window and the
    // section still exist.
    if (m_pDevices) m_pDevices->TakeTypedDevice();
    CDialog::OnOK();
}

bool CSetupDlg::DestroyWindow() {
    // The section holds a reference to the window, so it is stopped and destroyed before the
    // window goes.
    if (m_pDevices) m_pDevices->Stop();
    m_pDevices.reset();
    return CDialog::DestroyWindow();
}

void CSetupDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    // Each range check follows the exchange of its own field, so it tests the value just moved.
    DDX_Text(dx, res::IDC_SETUP_PORT, m_nPort);
    DDV_MinMaxInt(dx, m_nPort, kMinSetupPort, kMaxSetupPort);
    DDX_Text(dx, res::IDC_SETUP_SERIAL_CHAR, m_nSerialChar);
    DDV_MinMaxInt(dx, m_nSerialChar, kMinSerialChar, kMaxSerialChar);
}

bool CSetupDlg::OnInitDialog() {
    const bool bResult = CDialog::OnInitDialog();
    if (GetWindow()) GetWindow()->SetToolTip(res::IDC_SETUP_PORT, m_strPortReason);
    if (m_pServices && GetWindow()) {
        m_pDevices = std::make_unique<CDeviceSection>(*m_pServices, *GetWindow(), m_nLinkPort,
                                                      m_generatorOn, m_strPortReason);
        m_pDevices->Start();
    }
    return bResult;
}

int CSetupRunner::Run(IWindow& owner, SSetupValues& values) {
    if (values.bOptions && m_services.IsComplete()) {
        // The dialog keeps only a pointer to m_services; the modal run ends before this object
        // could go away.
        CSetupDlg dlg(m_services, values);
        return RunFields(owner, dlg, values);
    }
    CSetupDlg dlg;
    return RunFields(owner, dlg, values);
}

int CSetupRunner::RunFields(IWindow& owner, CSetupDlg& dlg, SSetupValues& values) {
    dlg.m_nPort = values.nPort;
    dlg.m_nSerialChar = values.nSerialChar;
    dlg.m_strPortReason = values.strPortReason;
    dlg.m_bAbout = !values.bOptions;
    const int nResult = owner.RunModal(dlg);
    if (nResult == IDOK && values.bOptions) {
        values.nPort = dlg.m_nPort;
        values.nSerialChar = dlg.m_nSerialChar;
    }
    return nResult;
}
