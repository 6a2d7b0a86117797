// SPDX-License-Identifier: MIT
#include "preview/plot_axis.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace preview {

namespace {

// Picks a time unit for a span and places labelled ticks at round values within a range. The tick
// step sets both the positions and the number of decimals.
constexpr double kTicksWanted = 5.0;
constexpr int kMaxTicks = 12;  // a round step over a range never gives more than about 11
constexpr int kMaxDecimals = 9;

std::string tickLabel(double value, int decimals) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

}  // namespace

STimeUnit TimeUnitFor(double dSpanSeconds) {
    constexpr std::array<STimeUnit, 4> kUnits{{
        {"s", 1.0},
        {"ms", 1e3},
        {"µs", 1e6},
        {"ns", 1e9},
    }};
    for (const STimeUnit& unit : kUnits) {
        // Units run from coarse to fine, so the first that brings the span to 1 wins: 0.002 s
        // becomes 2 ms.
        if (dSpanSeconds * unit.dPerSecond >= 1.0) return unit;
    }
    return kUnits.back();
}

std::vector<STick> RoundTicks(double dMin, double dMax) {
    const double span = dMax - dMin;
    // The negated test also catches NaN.
    if (!(span > 0.0) || !std::isfinite(span)) return {};
    const double raw = span / kTicksWanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / power;
    // The round step nearest the wanted one, so that a range gets three to seven ticks.
    const double mantissa = norm < 1.5 ? 1.0 : norm < 3.0 ? 2.0 : norm < 7.0 ? 5.0 : 10.0;
    const double step = mantissa * power;
    // A step of 0.2 needs one decimal; the small addend keeps an exact power of ten from slipping
    // to an extra one.
    const double decimalsWanted = -std::floor(std::log10(step) + 1e-9);
    const int decimals = decimalsWanted <= 0.0            ? 0
                         : decimalsWanted >= kMaxDecimals ? kMaxDecimals
                                                          : static_cast<int>(decimalsWanted);
    std::vector<STick> ticks;
    // Ticks are whole multiples of the step, so -2.914 with step 1 starts at -2; the tolerance
    // keeps a tick lying on the lower edge.
    const double first = std::ceil(dMin / step - 1e-9);
    for (int i = 0; i < kMaxTicks; ++i) {
        double value = (first + i) * step;
        if (value > dMax + step * 1e-9) break;
        if (std::fabs(value) < step * 1e-9) value = 0.0;  // no "-0"
        ticks.push_back({value, tickLabel(value, decimals)});
    }
    return ticks;
}

}  // namespace preview
