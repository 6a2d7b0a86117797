// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Numbers on the command line: decimal with an optional '-', or hexadecimal after "0x".
// Each succeeds only when the whole text is the number and it lies within low..high.
bool ParseCliInteger(std::string_view text, long long low, long long high, long long& value);
// Hexadecimal with or without "0x", 0..high.
bool ParseCliHex(std::string_view text, long long high, long long& value);
// Exactly four comma-separated bytes 0..255, e.g. "0x5A,0xA5,60,195".
bool ParseCliByteList(std::string_view text, std::array<std::uint8_t, 4>& bytes);
