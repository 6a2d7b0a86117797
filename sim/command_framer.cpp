// SPDX-License-Identifier: MIT
#include "sim/command_framer.h"

#include <algorithm>

#include "sim/generator_setting.h"

namespace {

// Finds the end of each command in a stream without separators: the first byte alone fixes the
// length, and Push counts up to it. m_nNeed carries the state from one byte to the next, and
// Command() gives bytes only while it is zero.
constexpr std::uint8_t kUpperBitsOfSlot = 0xF8;
constexpr std::size_t kSingleByte = 1;
constexpr std::size_t kByteParameter = 2;
constexpr std::size_t kFrequencyLength = 1 + kWordLength;
constexpr std::size_t kSaveLength = 1 + kGuardLength;

}  // namespace

bool IsWaveSelect(std::uint8_t first) {
    // Computed as int, so a byte below the base gives a negative code and is refused.
    const int code = first - kWaveSelectBase;
    return code >= kMinWaveCode && code <= kMaxWaveCode;
}

bool IsMemorySelect(std::uint8_t first) {
    // Clearing the low three bits leaves the base for all eight slots: 0x75 becomes 0x70.
    return (first & kUpperBitsOfSlot) == kMemorySelectBase;
}

bool IsMemorySave(std::uint8_t first) {
    return (first & kUpperBitsOfSlot) == kMemorySaveBase;
}

std::size_t CommandLength(std::uint8_t first) {
    if (first == kStatusQuery || IsWaveSelect(first) || IsMemorySelect(first)) return kSingleByte;
    if (IsMemorySave(first)) return kSaveLength;
    switch (first) {
        case kFrequencyCommand:
            return kFrequencyLength;
        case kFilterCommand:
        case kAmplitudeCommand:
        case kOffsetCommand:
            return kByteParameter;
        default:
            return 0;
    }
}

bool CCommandFramer::Push(std::uint8_t byte) {
    if (m_nNeed == 0) {
        // The count is cleared here and not on completion, because Command() still needs it then.
        m_nHave = 0;
        m_nNeed = std::min(CommandLength(byte), m_command.size());
        if (m_nNeed == 0) return false;
    }
    if (m_nHave < m_command.size()) m_command[m_nHave++] = byte;
    if (m_nHave < m_nNeed) return false;
    m_nNeed = 0;
    return true;
}

std::span<const std::uint8_t> CCommandFramer::Command() const {
    if (m_nNeed != 0) return {};
    return {m_command.data(), std::min(m_nHave, m_command.size())};
}

void CCommandFramer::Reset() {
    m_nHave = 0;
    m_nNeed = 0;
}
