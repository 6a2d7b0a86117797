// SPDX-License-Identifier: MIT
#include "scpi/scpi_format.h"

#include <array>
#include <charconv>

std::string FormatScpiNumber(double value) {
    if (value == 0.0) value = 0.0;
    // The shortest form of any double fits in 32 characters.
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return "0";
    return std::string(text.data(), end);
}
