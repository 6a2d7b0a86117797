// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of the generator's serial protocol, as the firmware sees them.
// The emulator is an independent model of the device, so it keeps its own definition of the wire
// rather than sharing the panel's (generator/protocol.h): a misread byte on one side then shows
// up as a disagreement in the end-to-end tests instead of being agreed on by both.

// Commands: first bytes.
inline constexpr std::uint8_t kStatusQuery = 0x3F;       // '?'
inline constexpr std::uint8_t kWaveSelectBase = 0x30;    // '1'..'7' is 0x30 | wave code
inline constexpr std::uint8_t kFrequencyCommand = 0x53;  // 'S' + 3 word bytes
inline constexpr std::uint8_t kFilterCommand = 0x46;     // 'F' + filter
inline constexpr std::uint8_t kAmplitudeCommand = 0x56;  // 'V' + level
inline constexpr std::uint8_t kOffsetCommand = 0x4F;     // 'O' + level
inline constexpr std::uint8_t kMemorySelectBase = 0x70;  // 0x70 | slot
inline constexpr std::uint8_t kMemorySaveBase = 0x60;    // 0x60 | slot, then the store guard
inline constexpr std::uint8_t kSlotMask = 0x07;
inline constexpr std::uint8_t kFilterMask = 0x03;

inline constexpr std::size_t kGuardLength = 4;
inline constexpr std::size_t kWordLength = 3;
inline constexpr std::size_t kMaxCommandLength = 1 + kGuardLength;

// Replies.
inline constexpr std::uint8_t kAck = 0xD3;
inline constexpr std::uint8_t kRecordStart = 0xD2;
inline constexpr std::uint8_t kRecordLineFeed = 0x0A;
inline constexpr std::uint8_t kSlotReportBase = 0x30;  // '0'..'7'
inline constexpr std::size_t kRecordLength = 11;

// Positions in the status record.
inline constexpr std::size_t kRecordWaveAt = 1;
inline constexpr std::size_t kRecordWordAt = 2;  // three bytes, high first
inline constexpr std::size_t kRecordOffsetAt = 5;
inline constexpr std::size_t kRecordAmplitudeAt = 6;
inline constexpr std::size_t kRecordFilterAt = 7;
inline constexpr std::size_t kRecordSlotAt = 8;
inline constexpr std::size_t kRecordLineFeedAt = 9;
inline constexpr std::size_t kRecordEndAt = 10;
