// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "framework/dialog_template.h"

namespace res {
const SDialogTemplate& GeneratorTemplate();  // 102
const SDialogTemplate& SetupTemplate();      // 100
const SDialogTemplate& OptionsTemplate();    // 103
const SDialogTemplate& SetupsTemplate();     // 104
const SDialogTemplate& SlotNameTemplate();   // 105
// nullptr for an unknown id.
const SDialogTemplate* FindDialogTemplate(int nId);
// The text of a control of the main window (a radio's caption); empty for an unknown id.
std::string_view GeneratorCaption(int nId);
// String table; empty for an unknown id.
std::string_view LoadString(int nId);
}  // namespace res
