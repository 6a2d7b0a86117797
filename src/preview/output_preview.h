// SPDX-License-Identifier: MIT
#pragma once

// What the generator puts out, drawn from its setting alone: the points of two periods (one
// character for the serial waves) in volts over time, with the output filter applied, the axes
// to draw them on, and a sentence that says the same for a screen reader.

#include <string>
#include <vector>

#include "preview/plot_axis.h"

namespace preview {

// The setting as the panel holds it.
struct SOutputSetting {
    int nWave{-1};               // wave index 0..7; anything else: nothing known to draw
    double dFrequency{};         // Hz, or Bd for the serial waves, as the panel shows it
    int nSerialChar{};           // the character of the serial waves; its low 8 bits
    unsigned nAmplitudeLevel{};  // level bytes, as the labels show them in volts
    unsigned nOffsetLevel{};
    int nFilter{};  // filter index 0..3; anything else draws no filter
};

// The frequencies drawn; outside them (or a wave index outside 0..7) the preview is empty.
inline constexpr double kMinDrawnFrequency = 0.01, kMaxDrawnFrequency = 1e7;

struct SPlotPoint {
    double dTime;   // in the unit of the time axis, from 0
    double dVolts;  // the output in volts, the wave centred on its offset
};

struct SOutputPreview {
    bool bShown{};  // false: the setting is not known well enough to draw
    std::vector<SPlotPoint> points;
    SAxis time;
    SAxis volts;
};

SOutputPreview PreviewOutput(const SOutputSetting& setting);

// "Square, 3.30 V peak to peak, offset -1.00 V, 999.996 Hz", then the filter and for the serial
// waves the character and its bits; a plain sentence when there is nothing to draw.
std::string DescribeOutput(const SOutputSetting& setting);

}  // namespace preview
