// SPDX-License-Identifier: MIT
#include "preview/output_preview.h"

#include <algorithm>
#include <cmath>

#include "framework/number_text.h"
#include "preview/low_pass.h"
#include "preview/wave_shape.h"
#include "protocol/levels.h"
#include "res/resource.h"
#include "res/templates.h"

namespace preview {

namespace {

// Turns a generator setting into a curve with its axes and into a sentence, keeping no state
// between calls. Both entry points first reject a setting that cannot be drawn, which guards the
// division by the frequency further on. The curve is built and filtered in seconds and fractions
// of the peak-to-peak swing; only afterwards is it scaled to volts and to the unit of the time
// axis. Curve and sentence read the same level helpers, so their voltages agree.
constexpr int kWaveCount = 8;
constexpr int kFirstSerialWave = 6;
constexpr int kPeriodsShown = 2;  // of a periodic wave; a serial wave shows one character
constexpr int kFilterCount = 4;
// Pieces over the span that the filtered curve is drawn with: its bends need no more.
constexpr double kFilteredPieces = 1024.0;
constexpr double kVoltsMargin = 0.08;  // of the span, above and below the wave
constexpr double kMinVoltsSpan = 1.0;  // a flat line still gets a readable axis
constexpr const char* kNothingKnown = "Output not known yet";

bool isSerial(int wave) {
    return wave >= kFirstSerialWave;
}

// A NaN frequency fails both comparisons, so it is refused as well.
bool drawable(const SOutputSetting& s) {
    return s.nWave >= 0 && s.nWave < kWaveCount && s.dFrequency >= kMinDrawnFrequency &&
           s.dFrequency <= kMaxDrawnFrequency;
}

// One period in seconds: of the wave, or of the whole character at the bit rate.
double periodOf(const SOutputSetting& s) {
    // For a serial wave the frequency is the bit rate, so 9600 Bd gives ten bits of about 104.2
    // us, a period of about 1.04 ms.
    const double oneCycle = 1.0 / s.dFrequency;
    return isSerial(s.nWave) ? oneCycle * kSerialFrameBits : oneCycle;
}

Knots shapedOutput(const SOutputSetting& s, double period, int periods) {
    const Knots one = OnePeriod(s.nWave, period, s.nSerialChar);
    const Knots shown = Repeat(one, period, periods);
    const double corner = FilterCorner(s.nFilter);
    if (corner <= 0.0) return shown;
    const double tau = TimeConstant(corner);
    const double step = period * periods / kFilteredPieces;
    const Knots fineOne = Refine(one, step);
    // Starting from the settled output makes the first period drawn look like every later one,
    // with no switch-on transient. The start is found from a single period cut with the same step
    // as the drawn curve.
    return Filter(Refine(shown, step), tau, SettledStart(fineOne, period, tau));
}

SAxis voltsAxis(double centre, double swing) {
    // Zero volts is kept in the range: centre -1 and swing 3.3 span -2.65 to 0.65, and the margin
    // of 0.264 widens that to -2.914 to 0.914.
    double low = std::min(centre - swing / 2.0, 0.0);
    double high = std::max(centre + swing / 2.0, 0.0);
    if (high - low < kMinVoltsSpan) {
        const double middle = (high + low) / 2.0;
        low = middle - kMinVoltsSpan / 2.0;
        high = middle + kMinVoltsSpan / 2.0;
    }
    const double margin = (high - low) * kVoltsMargin;
    SAxis axis{low - margin, high + margin, "V", "Voltage (V)", {}};
    axis.ticks = RoundTicks(axis.dMin, axis.dMax);
    return axis;
}

std::string caption(int firstId, int index) {
    return std::string(res::GeneratorCaption(firstId + index));
}

std::string bitsText(int serialChar) {
    // Grouped as a reader counts them: start bit, two nibbles, stop bit.
    std::string text;
    const std::vector<int> bits = SerialFrameBits(serialChar);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Character 65 reads "0 1000 0010 1", its data bits running from the least significant.
        if (i == 1 || i == 5 || i == 9) text += ' ';
        text += bits[i] != 0 ? '1' : '0';
    }
    return text;
}

}  // namespace

SOutputPreview PreviewOutput(const SOutputSetting& setting) {
    SOutputPreview preview;
    if (!drawable(setting)) return preview;
    const int periods = isSerial(setting.nWave) ? 1 : kPeriodsShown;
    const double period = periodOf(setting);
    const double span = period * periods;
    // The unit follows the whole span, not one period: two periods at 1 kHz make an axis from 0 to
    // 2 ms.
    const STimeUnit unit = TimeUnitFor(span);
    const double swing = levels::AmplitudeVolts(setting.nAmplitudeLevel);
    const double centre = levels::OffsetVolts(setting.nOffsetLevel);
    for (const SKnot& knot : shapedOutput(setting, period, periods)) {
        preview.points.push_back({knot.dTime * unit.dPerSecond, centre + swing * knot.dValue});
    }
    const double end = span * unit.dPerSecond;
    preview.time = {0.0, end, unit.pName, std::string("Time (") + unit.pName + ")",
                    RoundTicks(0.0, end)};
    preview.volts = voltsAxis(centre, swing);
    preview.bShown = !preview.points.empty();
    return preview;
}

std::string DescribeOutput(const SOutputSetting& setting) {
    if (!drawable(setting)) return kNothingKnown;
    const bool serial = isSerial(setting.nWave);
    std::string text = caption(res::IDC_WAVE_FIRST, setting.nWave);
    text += ", ";
    text += levels::AmplitudeText(setting.nAmplitudeLevel).c_str();
    text += " V peak to peak, offset ";
    text += levels::OffsetText(setting.nOffsetLevel).c_str();
    text += " V, " + FormatDouble(setting.dFrequency) + (serial ? " Bd" : " Hz");
    // Index 0 and indexes out of range add no words, matching the curve, which is then unfiltered.
    if (setting.nFilter > 0 && setting.nFilter < kFilterCount) {
        text += ", " + caption(res::IDC_FILTER_FIRST, setting.nFilter) + " filter";
    }
    if (serial) {
        // The same low 8 bits that form the frame, so the number and the bits describe one
        // character.
        const int character = setting.nSerialChar & 0xFF;
        text += ", character " + FormatInt(character) + ", bits " + bitsText(character);
    }
    return text;
}

}  // namespace preview
