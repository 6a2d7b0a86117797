// SPDX-License-Identifier: MIT
#include "ui/slot_name_dlg.h"

#include <utility>

#include "res/resource.h"
#include "res/templates.h"
#include "setups/setup.h"

CSlotNameDlg::CSlotNameDlg(int nSlot, std::string name)
    : CDialog(res::SlotNameTemplate()), m_nSlot(nSlot), m_strName(std::move(name)) {}

bool CSlotNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Wnd().SetText(res::IDC_SLOT_NAME_CAPTION, "Name for slot " + std::to_string(m_nSlot + 1) + ":");
    Wnd().SetText(res::IDC_SLOT_NAME, m_strName);
    Wnd().FocusAndSelect(res::IDC_SLOT_NAME);
    return false;  // the focus is in the box already
}

// A name that cannot be kept is said, and the box keeps it to be put right.
void CSlotNameDlg::OnOK() {
    const std::string name = Wnd().GetText(res::IDC_SLOT_NAME);
    if (const std::string problem = name.empty() ? "" : setups::NameProblem(name);
        !problem.empty()) {
        MessageBox("The slot's name cannot be kept: " + problem + ".");
        Wnd().FocusAndSelect(res::IDC_SLOT_NAME);
        return;
    }
    m_strName = name;
    Wnd().EndDialog(IDOK);
}
