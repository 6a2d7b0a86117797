#include "ui/setup_dlg.h"

#include "framework/data_exchange.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {
constexpr int kMinPort = 1;
constexpr int kMaxPort = 20;
constexpr int kMinSerialChar = 0;
constexpr int kMaxSerialChar = 255;
}  // namespace

CSetupDlg::CSetupDlg() : CDialog(res::SetupTemplate()) {}

void CSetupDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, res::IDC_SETUP_PORT, m_nPort);
    DDV_MinMaxInt(dx, m_nPort, kMinPort, kMaxPort);
    DDX_Text(dx, res::IDC_SETUP_SERIAL_CHAR, m_nSerialChar);
    DDV_MinMaxInt(dx, m_nSerialChar, kMinSerialChar, kMaxSerialChar);
}

bool CSetupDlg::OnInitDialog() {
    const bool bResult = CDialog::OnInitDialog();
    if (GetWindow()) GetWindow()->SetToolTip(res::IDC_SETUP_PORT, m_strPortReason);
    return bResult;
}

int CSetupRunner::Run(IWindow& owner, SSetupValues& values) {
    CSetupDlg dlg;
    dlg.m_nPort = values.nPort;
    dlg.m_nSerialChar = values.nSerialChar;
    dlg.m_strPortReason = values.strPortReason;
    const int nResult = owner.RunModal(dlg);
    if (nResult == IDOK) {
        values.nPort = dlg.m_nPort;
        values.nSerialChar = dlg.m_nSerialChar;
    }
    return nResult;
}
