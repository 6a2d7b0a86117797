// SPDX-License-Identifier: MIT
#pragma once

// The ideal shape of each output wave, before the output filter: a polyline of knots in time,
// with two knots at one time where the wave jumps.

#include <vector>

namespace preview {

// A corner of the polyline: time in seconds from the start of the first period, value in units
// of the peak-to-peak amplitude, centred on 0 (-0.5 .. +0.5).
struct SKnot {
    double dTime;
    double dValue;
};
using Knots = std::vector<SKnot>;

// The bits of one serial character as the line carries them: start bit 0, eight data bits,
// least significant first, stop bit 1. Only the low 8 bits of the character count.
inline constexpr int kSerialFrameBits = 10;
std::vector<int> SerialFrameBits(int nSerialChar);

// One period of a wave index 0..7 (for the serial waves one character of ten bit times) lasting
// dPeriod seconds; empty for an index outside 0..7 or a period that is not positive.
Knots OnePeriod(int nWave, double dPeriod, int nSerialChar);

// The period repeated nCount times, one after the other.
Knots Repeat(const Knots& period, double dPeriod, int nCount);

}  // namespace preview
