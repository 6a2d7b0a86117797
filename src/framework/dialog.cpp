// SPDX-License-Identifier: MIT
#include "framework/dialog.h"

#include "framework/app_name.h"
#include "framework/data_exchange.h"
#include "framework/dialog_template.h"

// Carries a dialog from start-up to closing: OnInitDialog fills the controls and OnOK reads them
// back, both through UpdateData, which runs the overridable DoDataExchange on a fresh
// CDataExchange.
int CDialog::GetTemplateId() const {
    return m_template.nId;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    // The exchange dereferences the window, so it must not start without one.
    if (!m_pWindow) return false;
    CDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    return !dx.m_bFailed;
}

void CDialog::OnOK() {
    // After a failure the dialog stays open for correction.
    if (!UpdateData(true)) return;
    Wnd().EndDialog(IDOK);
}

void CDialog::OnCancel() {
    Wnd().EndDialog(IDCANCEL);
}

bool CDialog::DestroyWindow() {
    return true;
}

bool CDialog::OnEvent(const SEvent&) {
    return false;
}

void CDialog::MessageBox(std::string_view text) {
    if (m_pWindow) m_pWindow->MessageBox(text, GetAppName(), EOwner::kWindow);
}
