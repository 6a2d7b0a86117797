// SPDX-License-Identifier: MIT
#include "scpi/scpi_errors.h"

#include <array>
#include <utility>

namespace scpi {

// Turns an SCPI error number into its standard text by a linear search, so the order of the pairs
// is free. The texts are literals, and the returned view stays valid. A number added to the header
// needs a pair here and a larger array size; until then it reads "Error", as -100 does.
std::string_view ErrorText(int code) {
    static constexpr std::array<std::pair<int, std::string_view>, 16> kTexts{{
        {kNoError, "No error"},
        {kSyntaxError, "Syntax error"},
        {kDataTypeError, "Data type error"},
        {kParameterNotAllowed, "Parameter not allowed"},
        {kMissingParameter, "Missing parameter"},
        {kUndefinedHeader, "Undefined header"},
        {kHeaderSuffixOutOfRange, "Header suffix out of range"},
        {kInvalidSuffix, "Invalid suffix"},
        {kSettingsConflict, "Settings conflict"},
        {kDataOutOfRange, "Data out of range"},
        {kTooMuchData, "Too much data"},
        {kIllegalParameterValue, "Illegal parameter value"},
        {kHardwareError, "Hardware error"},
        {kHardwareMissing, "Hardware missing"},
        {kSystemError, "System error"},
        {kQueueOverflow, "Queue overflow"},
    }};
    for (const auto& [number, text] : kTexts) {
        if (number == code) return text;
    }
    return "Error";
}

}  // namespace scpi
