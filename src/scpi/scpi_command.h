// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A command as the parser hands it on: its meaning, query or setting, and its parameter checked
// for form and converted to base units (Hz, V, s). Ranges that depend on the generator's state
// are checked when the command runs.
enum class EScpiCommand : std::uint8_t {
    kIdentify,
    kReset,
    kClearStatus,
    kOperationComplete,
    kWait,
    kEventStatus,
    kEventEnable,
    kServiceEnable,
    kStatusByte,
    kSelfTest,
    kSaveSlot,
    kRecallSlot,
    kErrorNext,
    kErrorCount,
    kVersion,
    kFunction,
    kFrequency,
    kSweepStart,
    kSweepStop,
    kFrequencyMode,
    kAmplitude,
    kOffset,
    kVoltageUnit,
    kOutput,
    kFilter,
    kMemorySlot,
    kSweepState,
    kSweepTime,
    kSweepSpacing,
    kSerialChar,
};

// A numeric parameter is a value or one of the named ones.
enum class EScpiNumber : std::uint8_t { kValue, kMinimum, kMaximum, kDefault };

// Choices of the character parameters, in the order of their index.
namespace scpi {
inline constexpr int kModeFixed = 0, kModeSweep = 1;
inline constexpr int kSpacingLinear = 0, kSpacingLogarithmic = 1;
inline constexpr int kUnitPeakToPeak = 0;  // the one unit of amplitude the generator has
}  // namespace scpi

struct SScpiCommand {
    EScpiCommand eCommand = EScpiCommand::kIdentify;
    bool bQuery = false;
    bool bHasParameter = false;
    EScpiNumber eNumber = EScpiNumber::kValue;
    // In base units; a boolean 0 or 1; an integer; a choice's index (a wave index for the shape,
    // a filter index, a memory slot 1 to 8).
    double dValue = 0.0;
};
