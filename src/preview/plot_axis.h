// SPDX-License-Identifier: MIT
#pragma once

// The axes of the preview: a range, a unit, and ticks at round numbers with their labels.

#include <string>
#include <vector>

namespace preview {

struct STick {
    double dValue;      // in the axis' unit
    std::string label;  // "0.5", "-2", in the C locale
};

struct SAxis {
    double dMin{};
    double dMax{};
    std::string unit;   // "ms", "V"
    std::string title;  // "Time (ms)"
    std::vector<STick> ticks;
};

// A time unit for a span in seconds, with its factor: the span shows between 1 and 1000 of it
// ("s", "ms", "µs" or "ns"; at the ends of that list the span may fall outside).
struct STimeUnit {
    const char* pName;
    double dPerSecond;
};
STimeUnit TimeUnitFor(double dSpanSeconds);

// Ticks at 1, 2 or 5 times a power of ten, three to seven of them over [dMin, dMax], labelled with
// the decimals their step needs. None for an empty or non-finite range.
std::vector<STick> RoundTicks(double dMin, double dMax);

}  // namespace preview
