// SPDX-License-Identifier: MIT
#include "setups/slot_names.h"

#include "framework/profile_store.h"
#include "setups/setup.h"

namespace setups {

namespace {

// Reads and writes slot names through an IProfileStore, with NameProblem judging the text in both
// directions. Nothing is cached here, so each call for a valid slot goes by what the store holds.
constexpr int kSlotCount = 8;

bool isSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

// "1" for slot 0: the caption of its radio.
std::string entryOf(int slot) {
    // Callers check isSlot first. Slot 7 gives "8"; one character is enough only while kSlotCount
    // stays at 9 or less.
    return std::string(1, static_cast<char>('1' + slot));
}

}  // namespace

std::string SlotName(IProfileStore& store, int nSlot) {
    if (!isSlot(nSlot)) return {};
    std::string name = store.GetProfileString(kSlotsSection, entryOf(nSlot), "");
    return NameProblem(name).empty() ? name : std::string();
}

bool WriteSlotName(IProfileStore& store, int nSlot, const std::string& name, std::string& error) {
    if (!isSlot(nSlot)) {
        error = "no such memory slot";
        return false;
    }
    // An empty name skips the check and is stored as an empty entry, which SlotName gives back as
    // no name.
    if (!name.empty()) {
        error = NameProblem(name);
        if (!error.empty()) return false;
    }
    if (!store.WriteProfileString(kSlotsSection, entryOf(nSlot), name)) {
        error =
            store.WriteError().empty() ? "the settings could not be written" : store.WriteError();
        return false;
    }
    return true;
}

}  // namespace setups
