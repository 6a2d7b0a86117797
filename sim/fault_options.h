// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kDefaultStrayByte = 0x35;  // a digit: also looks like a slot report
inline constexpr std::int64_t kDefaultSplitGapMs = 120;  // above the panel's 100 ms poll tick

// The ways the emulated generator misbehaves. All off by default.
struct SFaultOptions {
    bool bSilent = false;       // answer nothing at all
    std::int64_t nDelayMs = 0;  // every reply this much later
    int nSplitBytes = 0;        // deliver replies in chunks of this many bytes (0: whole)
    std::int64_t nSplitGapMs = kDefaultSplitGapMs;  // between the chunks of one reply
    bool bStrayByte = false;                        // one extra byte ahead of each status record
    std::uint8_t nStrayByte = kDefaultStrayByte;
    bool bCorruptRecord = false;  // status records with a wrong byte 9
    // Belongs to the model (CGeneratorModel::SetAckPolicy); carried here so that one value
    // describes a whole set of faults. The scheduler ignores it.
    bool bAckPerOperation = false;

    bool operator==(const SFaultOptions&) const = default;
};
