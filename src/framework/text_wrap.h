// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Breaks a long text into lines of at most nWidth characters (bytes of UTF-8 are never split
// inside a character), after a blank or a path separator where there is one in reach, anywhere
// otherwise. Lines it keeps are at most nMaxLines: the middle of a longer text gives way to one
// line "...", so a tooltip of a very long path still fits on a screen.
std::string WrapText(std::string_view text, std::size_t nWidth, std::size_t nMaxLines);
