// SPDX-License-Identifier: MIT
#pragma once

// The generator's output filter as what it is: a first-order low-pass at its corner frequency.

#include "preview/wave_shape.h"

namespace preview {

// The corner frequency of filter index 1..3 in Hz ("100 kHz", "8 kHz", "600 Hz"); 0 for
// "None" (0) and for an index outside 0..3, which pass the wave unchanged.
double FilterCorner(int nFilter);

// The time constant of a first-order low-pass, 1 / (2 pi fc), in seconds.
double TimeConstant(double dCorner);

// Splits every piece into pieces no longer than dStep, so that the filtered curve, which
// bends between the knots, is drawn smoothly. A jump (two knots at one time) stays a jump.
Knots Refine(const Knots& knots, double dStep);

// The response of the low-pass with time constant dTau to the polyline, starting from output
// dStart, at the times of the knots; exact for a polyline, a jump leaving the output as it is.
Knots Filter(const Knots& knots, double dTau, double dStart);

// The output at the start of a period in the settled state, when the period repeats for ever:
// the start from which one period ends where it began.
double SettledStart(const Knots& period, double dPeriod, double dTau);

}  // namespace preview
