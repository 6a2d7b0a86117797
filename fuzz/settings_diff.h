// SPDX-License-Identifier: MIT
#pragma once

// Kolvane's reading of a settings text beside QSettings' own: what each reads, and what QSettings
// reads after Kolvane has written its values into the text.

#include <string>
#include <string_view>

// Empty when they agree; otherwise the first key on which they differ, and how.
std::string CompareWithQSettings(std::string_view text);
