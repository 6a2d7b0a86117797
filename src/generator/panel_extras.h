// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class IWindow;
struct SSessionState;

// What the panel offers beside the generator's own controls: the preview of the output, the
// named setups and the names of the memory slots. The program realises it; the panel only
// calls it, and without it the panel is as it always was.
class IPanelExtras {
public:
    virtual ~IPanelExtras() = default;
    // After each change the panel shows: the session's state, for the preview.
    virtual void StateShown(IWindow& window, const SSessionState& state) = 0;
    // The Setups button.
    virtual void RunSetups(IWindow& owner) = 0;
    // The name of memory slot 0..7, "" for none.
    virtual std::string SlotName(int nSlot) = 0;
    // Save asks the slot's name, offering `name` (the slot's present one); false: the user
    // cancelled, and nothing is saved.
    virtual bool AskSlotName(IWindow& owner, int nSlot, std::string& name) = 0;
    virtual void KeepSlotName(int nSlot, const std::string& name) = 0;
};
