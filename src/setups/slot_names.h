// SPDX-License-Identifier: MIT
#pragma once

// Names for the generator's eight memory slots, kept in the settings: section "Slots", entries
// "1" to "8" as the slot radios are captioned.

#include <string>

class IProfileStore;

namespace setups {

inline constexpr const char* kSlotsSection = "Slots";

// The name of slot 0..7; empty when it has none, for a slot outside 0..7, and for a stored text
// that is not a name (a person may edit the settings file).
std::string SlotName(IProfileStore& store, int nSlot);

// Names slot 0..7; an empty name takes the name away. False with error set when the name is not
// one or the store could not write it.
bool WriteSlotName(IProfileStore& store, int nSlot, const std::string& name, std::string& error);

}  // namespace setups
