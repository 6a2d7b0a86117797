// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/wire_bytes.h"

// Length of the command that begins with this byte; 0 for a byte that begins none.
std::size_t CommandLength(std::uint8_t first);
// Kinds of first byte that stand for a range of values.
bool IsWaveSelect(std::uint8_t first);    // '1'..'7'
bool IsMemorySelect(std::uint8_t first);  // 0x70..0x77
bool IsMemorySave(std::uint8_t first);    // 0x60..0x67

// Cuts the unframed byte stream into commands. A command may arrive over any number of reads;
// once it has begun, every byte belongs to it until it is complete, whatever its value.
class CCommandFramer {
public:
    // True when the byte completes a command, which Command() then holds until the next Push.
    // A byte that begins no command is dropped.
    bool Push(std::uint8_t byte);
    std::span<const std::uint8_t> Command() const;
    bool InCommand() const { return m_nNeed != 0; }
    void Reset();

private:
    std::array<std::uint8_t, kMaxCommandLength> m_command{};
    std::size_t m_nHave = 0;
    std::size_t m_nNeed = 0;  // length of the command being collected, 0 between commands
};
