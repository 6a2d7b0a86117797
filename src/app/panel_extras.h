// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "generator/panel_extras.h"
#include "setups/setup_store.h"
#include "ui/session_setup_target.h"

class CGeneratorSession;
class IProfileStore;

// The panel's extras in the program: the preview widget drawn from the session's state, the
// Setups dialog over the user's setups folder, and the slots' names in the settings.
class CPanelExtras : public IPanelExtras {
public:
    CPanelExtras(IProfileStore& store, CGeneratorSession& session);

    void StateShown(IWindow& window, const SSessionState& state) override;
    void RunSetups(IWindow& owner) override;
    std::string SlotName(int nSlot) override;
    bool AskSlotName(IWindow& owner, int nSlot, std::string& name) override;
    void KeepSlotName(int nSlot, const std::string& name) override;

private:
    IProfileStore& m_store;
    setups::CSetupStore m_setups;
    CSessionSetupTarget m_target;
};
