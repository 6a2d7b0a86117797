// SPDX-License-Identifier: MIT
#include "scpi/scpi_format.h"

#include <array>
#include <charconv>
#include <cmath>

std::string FormatScpiNumber(double value) {
    if (value == 0.0) value = 0.0;
    // The shortest form of any double fits in 32 characters; a fixed one below 1e15 too.
    std::array<char, 48> text{};
    // Plain digits for the values of the generator ("200000", not "2e+05"); very large and very
    // small values in the shorter of the two forms.
    constexpr double kPlainBelow = 1e15, kPlainFrom = 1e-6;
    const double size = std::fabs(value);
    const auto format = size < kPlainBelow && (size >= kPlainFrom || size == 0.0)
                            ? std::chars_format::fixed
                            : std::chars_format::general;
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, format);
    if (ec != std::errc()) return "0";
    return std::string(text.data(), end);
}
