// SPDX-License-Identifier: MIT
// libFuzzer target: the number texts of the edit boxes. A parsed number is finite, agrees with
// the C library's reading of the same text, and what the box would show for it is taken back
// as the same number text. The value texts with SI prefixes take every plain number text at the
// same value, and nothing but finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/number_text.h"
#include "framework/si_value.h"

namespace {

// Fifteen significant digits can round a value near the largest double up past it, to a text
// no double holds; below this bound every shown text is a finite number again.
constexpr double kLargestShownAgain = 1e308;
constexpr double kUntouched = -12345.678;
constexpr int kUntouchedInt = -12345;
constexpr int kDecimal = 10;

void require(bool bHolds) {
    if (!bHolds) __builtin_trap();
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the box shows for a value, it takes back as a value that shows the same.
void checkShownAgain(double value) {
    const std::string shown = FormatDouble(value);
    double again = 0.0;
    require(ParseDouble(shown, again));
    require(FormatDouble(again) == shown);
}

void checkDouble(const std::string& text) {
    double value = kUntouched;
    if (!ParseDouble(text, value)) {
        require(sameBits(value, kUntouched));
        return;
    }
    require(std::isfinite(value));
    // The accepted grammar is a subset of strtod's, which reads it to the same double.
    require(std::strtod(text.c_str(), nullptr) == value);
    if (std::fabs(value) <= kLargestShownAgain) checkShownAgain(value);
}

void checkInt(const std::string& text) {
    int value = kUntouchedInt;
    if (!ParseInt(text, value)) {
        require(value == kUntouchedInt);
        return;
    }
    require(std::strtoll(text.c_str(), nullptr, kDecimal) == value);
    int again = 0;
    require(ParseInt(FormatInt(value), again) && again == value);
    // Every integer text is a number text as well, of the same value.
    double asDouble = 0.0;
    require(ParseDouble(text, asDouble) && asDouble == value);
}

// Prefixed value texts: a plain number reads the same; a text without a comma reads the same
// whatever the locale's separator; what comes out is finite; a refusal leaves the value alone.
void checkSiValue(const std::string& text) {
    double plain = 0.0;
    const bool bPlain = ParseDouble(text, plain);
    for (const char decimalPoint : {'.', ','}) {
        double value = kUntouched;
        const bool bAccepted = ParseSiValue(text, kFrequencyUnits, decimalPoint, value);
        if (bPlain) require(bAccepted && sameBits(value, plain));
        if (!bAccepted) {
            require(sameBits(value, kUntouched));
            continue;
        }
        require(std::isfinite(value));
        if (text.find(',') != std::string::npos) continue;
        double again = kUntouched;
        require(ParseSiValue(text, kFrequencyUnits, decimalPoint == '.' ? ',' : '.', again));
        require(sameBits(again, value));
    }
}

// Any bit pattern as a value: finite ones show as a text taken back, infinity and NaN as a
// text the box refuses, so no non-finite value comes back out of a box.
void checkAnyValue(const std::uint8_t* data, std::size_t size) {
    double value = 0.0;
    if (size < sizeof value) return;
    std::memcpy(&value, data, sizeof value);
    double again = 0.0;
    if (!std::isfinite(value)) {
        require(!ParseDouble(FormatDouble(value), again));
        return;
    }
    if (std::fabs(value) <= kLargestShownAgain) checkShownAgain(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy, so that the C library's readers find the terminating zero they need.
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDouble(text);
    checkInt(text);
    checkSiValue(text);
    checkAnyValue(data, size);
    return 0;
}
