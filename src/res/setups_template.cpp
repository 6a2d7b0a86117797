// SPDX-License-Identifier: MIT
#include <array>

#include "res/resource.h"
#include "res/templates.h"

namespace res {
namespace {

using K = EControlKind;
using namespace ctlflag;

constexpr unsigned kEditFlags = kTabStop | kBorder | kAutoHScroll;

// The list of setups comes first, so the window opens on it; Apply is the default button, so
// Enter on a chosen setup applies it.
constexpr std::array<SControlTemplate, 10> kSetupsControls{{
    {IDC_SETUPS_NAME, K::kComboBox, "", 50, 7, 193, 14, kGroup | kTabStop, "Setup"},
    {kNoControlId, K::kLabel, "Setup:", 7, 9, 40, 8, kGroup, "Setup:"},
    {IDC_SETUPS_APPLY, K::kDefPushButton, "Apply", 50, 26, 50, 14, kTabStop, "Apply"},
    {IDC_SETUPS_SAVE, K::kPushButton, "Save current as", 104, 26, 80, 14, kTabStop,
     "Save current as"},
    {IDC_SETUPS_DELETE, K::kPushButton, "Delete", 188, 26, 55, 14, kTabStop, "Delete"},
    {IDC_SETUPS_NEW_NAME, K::kEdit, "", 50, 47, 134, 14, kEditFlags, "New name"},
    {kNoControlId, K::kLabel, "New name:", 7, 49, 40, 8, kGroup, "New name:"},
    {IDC_SETUPS_RENAME, K::kPushButton, "Rename", 188, 47, 55, 14, kTabStop, "Rename"},
    {IDC_SETUPS_STATUS, K::kLabel, "", 7, 68, 236, 24, kGroup | kNoPrefix, "Setups status"},
    {IDOK_BUTTON, K::kPushButton, "Close", 188, 98, 55, 14, kTabStop, "Close"},
}};

constexpr SDialogTemplate kSetups{IDD_SETUPS, "Setups",       250, 119, "MS Sans Serif", 8, false,
                                  false,      kSetupsControls};

// The caption names the slot once the dialog opens; Save is the default, so Enter saves.
constexpr std::array<SControlTemplate, 4> kSlotNameControls{{
    {IDC_SLOT_NAME_CAPTION, K::kLabel, "Name for the slot:", 7, 9, 150, 8, kGroup | kNoPrefix,
     "Slot to save to"},
    {IDC_SLOT_NAME, K::kEdit, "", 7, 20, 150, 14, kEditFlags, "Slot name"},
    {IDOK_BUTTON, K::kDefPushButton, "Save", 51, 40, 50, 14, kTabStop, "Save"},
    {IDCANCEL_BUTTON, K::kPushButton, "Cancel", 107, 40, 50, 14, kTabStop, "Cancel"},
}};

constexpr SDialogTemplate kSlotName{
    IDD_SLOT_NAME, "Save to memory", 164, 61, "MS Sans Serif", 8, false, false, kSlotNameControls};

}  // namespace

const SDialogTemplate& SlotNameTemplate() {
    return kSlotName;
}

const SDialogTemplate& SetupsTemplate() {
    return kSetups;
}

}  // namespace res
