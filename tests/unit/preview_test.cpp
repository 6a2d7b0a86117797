// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "preview/output_preview.h"
#include "preview/plot_axis.h"
#include "preview/polyline.h"

namespace {

using preview::SOutputSetting;
using preview::SPlotPoint;

constexpr int kSquare = 4, kSerial = 6, kSerialInverted = 7;
constexpr int kFilterNone = 0, kFilter100k = 1, kFilter8k = 2, kFilter600 = 3;
constexpr unsigned kLevel330 = 175;      // "3.30" on the amplitude label
constexpr unsigned kLevelMinus100 = 53;  // "-1.00" on the offset label

// The output at a time, read off the polyline; at a jump, the value after it.
double voltsAt(const std::vector<SPlotPoint>& points, double time) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const SPlotPoint& a = points[i - 1];
        const SPlotPoint& b = points[i];
        if (time >= a.dTime && time < b.dTime) {
            return a.dVolts + (b.dVolts - a.dVolts) * (time - a.dTime) / (b.dTime - a.dTime);
        }
    }
    return points.back().dVolts;
}

std::pair<double, double> extremes(const std::vector<SPlotPoint>& points) {
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(),
        [](const SPlotPoint& a, const SPlotPoint& b) { return a.dVolts < b.dVolts; });
    return {low->dVolts, high->dVolts};
}

SOutputSetting squareAt(double frequency, int filter) {
    return {kSquare, frequency, 65, kLevel330, kLevelMinus100, filter};
}

TEST(Preview, ShapesOverTwoPeriods) {
    struct SCase {
        int nWave;
        double dPhase;     // of the period
        double dExpected;  // in units of the peak-to-peak amplitude about the offset
    };
    constexpr std::array<SCase, 20> kCases{{
        {0, 0.0, 0.0},   {0, 0.25, 0.5},  {0, 0.75, -0.5},  // Sinus
        {1, 0.0, -0.5},  {1, 0.25, 0.0},  {1, 0.5, 0.5},    // Triangle
        {2, 0.1, -0.4},  {2, 0.9, 0.4},                     // Saw rises
        {3, 0.1, 0.4},   {3, 0.9, -0.4},                    // Saw inv. falls
        {4, 0.25, 0.5},  {4, 0.75, -0.5},                   // Square
        {5, 0.03, -0.5}, {5, 0.12, -0.2}, {5, 0.3, 0.5},    // Video: sync, black, white
        {5, 0.8, -0.2},                                     // and the black bar
        {2, 1.0, -0.5},  {3, 1.0, 0.5},   {4, 1.0, 0.5},    // jumps back at the period
        {1, 1.75, 0.0},
    }};
    constexpr double kFrequency = 1000.0;
    constexpr unsigned kLevel = 100;  // 1.89 V
    constexpr double kSwing = 1.89;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.nWave << " phase " << c.dPhase);
        const SOutputSetting setting{c.nWave, kFrequency, 0, kLevel, 0, kFilterNone};
        const preview::SOutputPreview shown = preview::PreviewOutput(setting);
        ASSERT_TRUE(shown.bShown);
        EXPECT_EQ(shown.time.unit, "ms");
        EXPECT_DOUBLE_EQ(shown.time.dMax, 2.0);
        // Sinus is a polyline of many knots: a hair off the curve between them.
        EXPECT_NEAR(voltsAt(shown.points, c.dPhase), c.dExpected * kSwing, 1e-3);
    }
}

// The wave is centred on its offset; the volts are those of the level labels.
TEST(Preview, LevelsInVolts) {
    struct SCase {
        unsigned nAmplitude, nOffset;
        double dLow, dHigh;
    };
    constexpr std::array<SCase, 4> kCases{{
        {kLevel330, kLevelMinus100, -2.65, 0.65},
        {255, 0, -2.405, 2.405},
        {255, 255, -7.215, -2.405},
        {0, kLevelMinus100, -1.0, -1.0},
    }};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nAmplitude << " / " << c.nOffset);
        const preview::SOutputPreview shown =
            preview::PreviewOutput({kSquare, 1000.0, 0, c.nAmplitude, c.nOffset, kFilterNone});
        const auto [low, high] = extremes(shown.points);
        EXPECT_NEAR(low, c.dLow, 1e-12);
        EXPECT_NEAR(high, c.dHigh, 1e-12);
        // The axis holds the wave and 0 V, so the offset reads against ground.
        EXPECT_LT(shown.volts.dMin, std::min(low, 0.0));
        EXPECT_GT(shown.volts.dMax, std::max(high, 0.0));
        EXPECT_EQ(shown.volts.title, "Voltage (V)");
        EXPECT_GE(shown.volts.ticks.size(), 3U);
    }
}

TEST(Preview, RoundedSquareBetweenItsLevels) {
    const preview::SOutputPreview shown = preview::PreviewOutput(squareAt(999.996, kFilter8k));
    ASSERT_TRUE(shown.bShown);
    EXPECT_EQ(shown.time.title, "Time (ms)");
    EXPECT_NEAR(shown.time.dMax, 2.0, 1e-5);
    const auto [low, high] = extremes(shown.points);
    EXPECT_NEAR(low, -2.65, 1e-6);
    EXPECT_NEAR(high, 0.65, 1e-6);
    std::vector<std::string> labels;
    for (const preview::STick& tick : shown.time.ticks) labels.push_back(tick.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0"}));
}

// After the rising edge at the start of the second period, the settled output climbs from the
// low level as lo + (hi - lo)(1 - e^(-t/tau)), tau = 1 / (2 pi fc).
TEST(Preview, StepResponseIsTheClosedForm) {
    for (const int filter : {kFilter100k, kFilter8k, kFilter600}) {
        SCOPED_TRACE(filter);
        constexpr double kFrequency = 20.0;  // half periods of 25 ms: every filter settles
        const double corners[] = {0.0, 100e3, 8e3, 600.0};
        const double tau = 1.0 / (2.0 * std::numbers::pi * corners[filter]);
        const preview::SOutputPreview shown = preview::PreviewOutput(squareAt(kFrequency, filter));
        ASSERT_EQ(shown.time.unit, "ms");
        constexpr double kEdge = 50.0;  // ms
        int compared = 0;
        for (const SPlotPoint& point : shown.points) {
            const double after = (point.dTime - kEdge) / 1e3;  // s
            if (after < 0.0 || after > 25e-3) continue;
            const double expected = -2.65 + 3.3 * -std::expm1(-after / tau);
            EXPECT_NEAR(point.dVolts, expected, 1e-9) << point.dTime;
            ++compared;
        }
        EXPECT_GT(compared, 100);
    }
}

// How far the output is from the ideal square 5 us after an edge of a 5 kHz square, as a part
// of the step: 8 kHz rounds it visibly, 100 kHz barely.
TEST(Preview, FilterRoundsBySizeOfItsCorner) {
    struct SCase {
        int nFilter;
        double dMinShort, dMaxShort;
    };
    constexpr std::array<SCase, 3> kCases{{
        {kFilterNone, 0.0, 1e-12},
        {kFilter100k, 0.02, 0.05},  // e^(-5 / 1.59) = 0.043
        {kFilter8k, 0.7, 0.8},      // e^(-5 / 19.9) = 0.78
    }};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.nFilter);
        const preview::SOutputPreview shown = preview::PreviewOutput(squareAt(5000.0, c.nFilter));
        ASSERT_EQ(shown.time.unit, "µs");
        const double after = voltsAt(shown.points, 200.0 + 5.0);  // the edge at 200 us
        const double shortBy = (0.65 - after) / 3.3;
        EXPECT_GE(shortBy, c.dMinShort);
        EXPECT_LE(shortBy, c.dMaxShort);
    }
}

// A square far above the corner settles into a small triangle about its offset, of peak
// A/2 tanh(P / (4 tau)): the settled state, not the climb from rest.
TEST(Preview, SettledBelowTheCorner) {
    const preview::SOutputPreview shown = preview::PreviewOutput(squareAt(5000.0, kFilter600));
    const double tau = 1.0 / (2.0 * std::numbers::pi * 600.0);
    const double peak = 1.65 * std::tanh(200e-6 / (4.0 * tau));
    const auto [low, high] = extremes(shown.points);
    EXPECT_NEAR(high, -1.0 + peak, 1e-9);
    EXPECT_NEAR(low, -1.0 - peak, 1e-9);
}

TEST(Preview, SerialBitsOfTheCharacter) {
    struct SCase {
        int nWave;
        int nChar;
        const char* pBits;  // start, eight data bits least significant first, stop
    };
    constexpr std::array<SCase, 4> kCases{{
        {kSerial, 65, "0100000101"},
        {kSerialInverted, 65, "1011111010"},
        {kSerial, 321, "0100000101"},  // only the low 8 bits go out
        {kSerial, 0xFF, "0111111111"},
    }};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nWave << " " << c.nChar);
        const preview::SOutputPreview shown =
            preview::PreviewOutput({c.nWave, 9600.0, c.nChar, 255, 0, kFilterNone});
        ASSERT_TRUE(shown.bShown);
        ASSERT_EQ(shown.time.unit, "ms");
        const double bit = 1e3 / 9600.0;  // ms
        EXPECT_NEAR(shown.time.dMax, 10 * bit, 1e-12);
        std::string bits;
        for (int i = 0; i < 10; ++i) {
            bits += voltsAt(shown.points, (i + 0.5) * bit) > 0.0 ? '1' : '0';
        }
        EXPECT_EQ(bits, c.pBits);
    }
}

TEST(Preview, DescriptionForAScreenReader) {
    struct SCase {
        SOutputSetting setting;
        const char* pText;
    };
    const std::array<SCase, 4> kCases{{
        {squareAt(999.996, kFilterNone), "Square, 3.30 V peak to peak, offset -1.00 V, 999.996 Hz"},
        {squareAt(999.996, kFilter8k),
         "Square, 3.30 V peak to peak, offset -1.00 V, 999.996 Hz, 8 kHz filter"},
        {{kSerial, 9600.0, 65, 255, 0, kFilterNone},
         "Serial, 4.81 V peak to peak, offset 0.00 V, 9600 Bd, character 65, bits 0 1000 0010 1"},
        {{kSerialInverted, 115200.0, 321, 0, 0, kFilter600},
         "Serial inv., 0.00 V peak to peak, offset 0.00 V, 115200 Bd, 600 Hz filter, "
         "character 65, bits 0 1000 0010 1"},
    }};
    for (const SCase& c : kCases) {
        EXPECT_EQ(preview::DescribeOutput(c.setting), c.pText);
    }
}

// Before the first status record, or with a value the generator cannot hold, nothing is drawn.
TEST(Preview, NothingToDrawWithoutAKnownSetting) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::array<SOutputSetting, 6> kCases{{
        {-1, 1000.0, 65, 0, 0, -1},
        {8, 1000.0, 65, 0, 0, 0},
        {kSquare, 0.0, 65, 0, 0, 0},
        {kSquare, kInf, 65, 0, 0, 0},
        {kSquare, std::numeric_limits<double>::quiet_NaN(), 65, 0, 0, 0},
        {kSquare, -5.0, 65, 0, 0, 0},
    }};
    for (const SOutputSetting& setting : kCases) {
        SCOPED_TRACE(setting.nWave);
        EXPECT_FALSE(preview::PreviewOutput(setting).bShown);
        EXPECT_TRUE(preview::PreviewOutput(setting).points.empty());
        EXPECT_EQ(preview::DescribeOutput(setting), "Output not known yet");
    }
    // An unknown filter draws the wave unfiltered.
    EXPECT_EQ(extremes(preview::PreviewOutput(squareAt(1000.0, -1)).points).first, -2.65);
}

TEST(PreviewAxis, TimeUnitsAndRoundTicks) {
    struct SUnitCase {
        double dSpan;
        const char* pUnit;
    };
    constexpr std::array<SUnitCase, 5> kUnits{
        {{10.0, "s"}, {2e-3, "ms"}, {13.3e-6, "µs"}, {999e-9, "ns"}, {1e-12, "ns"}}};
    for (const SUnitCase& c : kUnits) {
        EXPECT_STREQ(preview::TimeUnitFor(c.dSpan).pName, c.pUnit) << c.dSpan;
    }
    struct STickCase {
        double dMin, dMax;
        std::vector<std::string> labels;
    };
    const std::array<STickCase, 4> kTicks{{
        {-2.914, 0.914, {"-2", "-1", "0"}},
        {0.0, 13.3, {"0", "2", "4", "6", "8", "10", "12"}},
        {-0.58, 0.58, {"-0.4", "-0.2", "0.0", "0.2", "0.4"}},
        {0.0, 0.05, {"0.00", "0.01", "0.02", "0.03", "0.04", "0.05"}},
    }};
    for (const STickCase& c : kTicks) {
        std::vector<std::string> labels;
        for (const preview::STick& tick : preview::RoundTicks(c.dMin, c.dMax)) {
            labels.push_back(tick.label);
        }
        EXPECT_EQ(labels, c.labels) << c.dMin << " .. " << c.dMax;
    }
    EXPECT_TRUE(preview::RoundTicks(1.0, 1.0).empty());
    EXPECT_TRUE(preview::RoundTicks(0.0, std::numeric_limits<double>::infinity()).empty());
}

// The distance of a point from the nearest segment of a polyline.
double offPolyline(const preview::SPixelPoint& p, const std::vector<preview::SPixelPoint>& line) {
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const preview::SPixelPoint& a = line[i - 1];
        const preview::SPixelPoint& b = line[i];
        const double dx = b.dX - a.dX, dy = b.dY - a.dY;
        const double length2 = dx * dx + dy * dy;
        const double t =
            length2 > 0.0
                ? std::clamp(((p.dX - a.dX) * dx + (p.dY - a.dY) * dy) / length2, 0.0, 1.0)
                : 0.0;
        nearest = std::min(nearest, std::hypot(p.dX - a.dX - t * dx, p.dY - a.dY - t * dy));
    }
    return nearest;
}

TEST(PreviewPolyline, ThinnedWithinItsTolerance) {
    constexpr double kTolerance = 0.2;
    std::vector<preview::SPixelPoint> flat, square, sine;
    for (int i = 0; i <= 1000; ++i) {
        const double x = i * 0.5;
        flat.push_back({x, 10.0});
        sine.push_back({x, 50.0 + 40.0 * std::sin(x / 30.0)});
    }
    // A square with upright edges: two points at each edge's x.
    for (int period = 0; period < 4; ++period) {
        for (const double y : {10.0, 90.0}) {
            const double start = period * 100.0 + (y == 10.0 ? 0.0 : 50.0);
            for (int i = 0; i <= 100; ++i) square.push_back({start + i * 0.5, y});
        }
    }
    EXPECT_EQ(preview::Thinned(flat, kTolerance).size(), 2U);
    const std::vector<preview::SPixelPoint> corners = preview::Thinned(square, kTolerance);
    EXPECT_EQ(corners.size(), square.size() / 101 * 2);  // each flat run's two ends
    for (const auto& line : {square, sine}) {
        const std::vector<preview::SPixelPoint> thin = preview::Thinned(line, kTolerance);
        EXPECT_LT(thin.size(), line.size() / 4);
        EXPECT_EQ(thin.front().dX, line.front().dX);
        EXPECT_EQ(thin.back().dX, line.back().dX);
        double worst = 0.0;
        for (const preview::SPixelPoint& p : line) worst = std::max(worst, offPolyline(p, thin));
        EXPECT_LE(worst, kTolerance);
    }
    const std::vector<preview::SPixelPoint> two{{0, 0}, {1, 1}};
    EXPECT_EQ(preview::Thinned(two, kTolerance).size(), 2U);
    EXPECT_TRUE(preview::Thinned({}, kTolerance).empty());
}

}  // namespace
