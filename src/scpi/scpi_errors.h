// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The SCPI error numbers the command set reports, and their standard texts.
namespace scpi {

inline constexpr int kNoError = 0;
inline constexpr int kSyntaxError = -102;
inline constexpr int kDataTypeError = -104;
inline constexpr int kParameterNotAllowed = -108;
inline constexpr int kMissingParameter = -109;
inline constexpr int kUndefinedHeader = -113;
inline constexpr int kHeaderSuffixOutOfRange = -114;
inline constexpr int kInvalidSuffix = -131;
inline constexpr int kSettingsConflict = -221;
inline constexpr int kDataOutOfRange = -222;
inline constexpr int kTooMuchData = -223;
inline constexpr int kIllegalParameterValue = -224;
inline constexpr int kHardwareError = -240;
inline constexpr int kHardwareMissing = -241;
inline constexpr int kSystemError = -310;
inline constexpr int kQueueOverflow = -350;

// "Syntax error" for -102; "Error" for a number the set does not use.
std::string_view ErrorText(int code);

}  // namespace scpi
