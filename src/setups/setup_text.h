// SPDX-License-Identifier: MIT
#pragma once

// The text of a setup file: one "Entry = value" a line, in words and units a person reads and
// edits ("Wave = Square", "Frequency = 1000 Hz", "Amplitude = 3.30 V"); # starts a comment.

#include <string>
#include <string_view>

#include "setups/setup.h"

namespace setups {

// A larger file is not a setup.
inline constexpr std::size_t kMaxSetupFileBytes = 4096;

std::string SetupText(const std::string& name, const SSetup& setup);

// Every entry once, each value valid; an unknown entry is a fault, so a misspelt one is not
// silently dropped. On failure problem says which line and why, and name and setup are left.
bool ParseSetupText(std::string_view text, std::string& name, SSetup& setup, std::string& problem);

}  // namespace setups
