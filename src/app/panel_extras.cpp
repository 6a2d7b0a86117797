// SPDX-License-Identifier: MIT
#include "app/panel_extras.h"

#include <cstdio>

#include "framework/window.h"
#include "preview/output_preview.h"
#include "qt/output_preview_widget.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "session/generator_session.h"
#include "setups/slot_names.h"
#include "store/setups_location.h"
#include "ui/setups_dlg.h"
#include "ui/slot_name_dlg.h"

namespace {

// What the generator puts out, once a status record has told it; before, nothing to draw.
preview::SOutputSetting settingOf(const SSessionState& s) {
    return {s.bKnown ? s.nWave : -1, s.dShown,       s.nSerialChar,
            s.nAmplitudeLevel,       s.nOffsetLevel, s.nFilter};
}

}  // namespace

CPanelExtras::CPanelExtras(IProfileStore& store, CGeneratorSession& session)
    : m_store(store), m_setups(UserSetupsFolder()), m_target(session) {}

// The widget paints only when the setting differs from the one it shows.
void CPanelExtras::StateShown(IWindow& window, const SSessionState& state) {
    auto* pWindow = dynamic_cast<CQtWindow*>(&window);
    if (pWindow == nullptr || !pWindow->HasControl(res::IDC_PREVIEW)) return;
    auto* pPreview = qobject_cast<COutputPreviewWidget*>(pWindow->Control(res::IDC_PREVIEW));
    if (pPreview != nullptr) pPreview->SetSetting(settingOf(state));
}

void CPanelExtras::RunSetups(IWindow& owner) {
    CSetupsDlg dlg(m_setups, m_target);
    owner.RunModal(dlg);
}

std::string CPanelExtras::SlotName(int nSlot) {
    return setups::SlotName(m_store, nSlot);
}

bool CPanelExtras::AskSlotName(IWindow& owner, int nSlot, std::string& name) {
    CSlotNameDlg dlg(nSlot, name);
    if (owner.RunModal(dlg) != IDOK) return false;
    name = dlg.Name();
    return true;
}

// The slot is saved whatever becomes of its name; a name that could not be written is said.
void CPanelExtras::KeepSlotName(int nSlot, const std::string& name) {
    std::string error;
    if (!setups::WriteSlotName(m_store, nSlot, name, error)) {
        std::fprintf(stderr, "kolvane: the name of slot %d was not kept: %s\n", nSlot + 1,
                     error.c_str());
    }
}
