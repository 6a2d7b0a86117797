// SPDX-License-Identifier: MIT
#include "protocol/levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace {

// Checks the conversions between a level (0 to 255), a slider position, a printed label and volts,
// for the amplitude and for the offset. Worked rows pin exact numbers, then loops over the levels
// or the slider's positions check that labels do not collide and that conversions undo each other.
// Input outside the range is covered too: positions wrap, while levels clamp. The tests share no
// state, so their order does not matter.
constexpr unsigned kLevelCount = 256;

TEST(Levels, WorkedRows) {
    struct SRow {
        unsigned nLevel;
        int nAmplitudePosition;
        const char* pAmplitudeText;
        int nOffsetPosition;
        const char* pOffsetText;
    };
    // Truncated, not rounded: 0.0189 and 0.0378 show as 0.01 and 0.03.
    constexpr std::array<SRow, 7> kRows{{
        {0, 255, "0.00", 0, "0.00"},
        {1, 254, "0.01", 1, "-0.01"},
        {2, 253, "0.03", 2, "-0.03"},
        {53, 202, "1.00", 53, "-1.00"},
        {127, 128, "2.40", 127, "-2.40"},
        {128, 127, "2.41", 128, "-2.41"},
        {255, 0, "4.81", 255, "-4.81"},
    }};
    for (const SRow& row : kRows) {
        SCOPED_TRACE(row.nLevel);
        // The amplitude slider runs backwards, position = 255 - level, so level 53 sits at 202.
        // The offset slider's position is the level itself.
        EXPECT_EQ(levels::AmplitudePosition(row.nLevel), row.nAmplitudePosition);
        EXPECT_EQ(levels::AmplitudeLevel(row.nAmplitudePosition), row.nLevel);
        EXPECT_STREQ(levels::AmplitudeText(row.nLevel).c_str(), row.pAmplitudeText);
        EXPECT_EQ(levels::OffsetPosition(row.nLevel), row.nOffsetPosition);
        EXPECT_EQ(levels::OffsetLevel(row.nOffsetPosition), row.nLevel);
        EXPECT_STREQ(levels::OffsetText(row.nLevel).c_str(), row.pOffsetText);
    }
}

TEST(Levels, EveryLevelHasItsOwnText) {
    std::set<std::string> amplitudeTexts;
    std::set<std::string> offsetTexts;
    for (unsigned level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const std::string amplitude = levels::AmplitudeText(level).c_str();
        const std::string offset = levels::OffsetText(level).c_str();
        amplitudeTexts.insert(amplitude);
        offsetTexts.insert(offset);
        // The offset label is the amplitude label with a minus sign, except at 0.
        EXPECT_EQ(offset, level == 0 ? amplitude : "-" + amplitude);
    }
    // A set drops duplicates, so 256 entries prove that no two levels share a label. Text order
    // matches numeric order below because the labels have one digit before the point.
    EXPECT_EQ(amplitudeTexts.size(), kLevelCount);
    EXPECT_EQ(offsetTexts.size(), kLevelCount);
    EXPECT_EQ(*amplitudeTexts.begin(), "0.00");
    EXPECT_EQ(*amplitudeTexts.rbegin(), "4.81");
}

TEST(Levels, PositionAndLevelRoundTripOverTheWholeSlider) {
    for (int position = 0; position <= levels::kSliderMax; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(levels::AmplitudePosition(levels::AmplitudeLevel(position)), position);
        EXPECT_EQ(levels::OffsetPosition(levels::OffsetLevel(position)), position);
    }
}

TEST(Levels, PositionsOutsideTheSliderUseTheirLowByte) {
    // 256 has low byte 0, which the reversed amplitude slider turns into 255 - 0 = 255. -1 has low
    // byte 255, so the two results swap.
    EXPECT_EQ(levels::AmplitudeLevel(256), 255);
    EXPECT_EQ(levels::OffsetLevel(256), 0);
    EXPECT_EQ(levels::AmplitudeLevel(-1), 0);
    EXPECT_EQ(levels::OffsetLevel(-1), 255);
}

TEST(Levels, LevelsAbove255StayOnTheSliderAndInTheLabel) {
    // Here the value clamps instead of wrapping: keeping the low byte would turn 256 into level 0
    // and show "0.00".
    for (const unsigned level : {256U, 1000U, 4294967295U}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levels::AmplitudePosition(level), 0);
        EXPECT_EQ(levels::OffsetPosition(level), levels::kSliderMax);
        EXPECT_STREQ(levels::AmplitudeText(level).c_str(), "4.81");
        EXPECT_STREQ(levels::OffsetText(level).c_str(), "-4.81");
    }
}

TEST(Levels, NearestLabelTextTakesTheLowerLevelOnATie) {
    struct SCase {
        double dVolts;
        int nAmplitude;  // -1: out of range
        int nOffset;
    };
    // 3.30 is the label of level 175 alone; 0.02 lies between "0.01" (1) and "0.03" (2), and
    // 1.005 between "1.00" (53) and "1.01" (54); 0.0189 is level 1's value but shows as 0.01.
    constexpr std::array<SCase, 10> kCases{{
        {3.3, 175, -1},
        {-3.3, -1, 175},
        {0.0, 0, 0},
        {0.02, 1, -1},
        {1.005, 53, -1},
        {-1.005, -1, 53},
        {4.81, 255, -1},
        {-4.81, -1, 255},
        {4.82, -1, -1},
        {0.004, 0, -1},
    }};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.dVolts);
        // A tie needs care in floating point: as doubles, 0.03 - 0.02 comes out slightly smaller
        // than 0.02 - 0.01, so comparing raw distances would pick level 2 for 0.02. The sign
        // matters too: 0.004 is level 0 for the amplitude but refused for the offset.
        EXPECT_EQ(levels::NearestAmplitudeLevel(c.dVolts), c.nAmplitude);
        EXPECT_EQ(levels::NearestOffsetLevel(c.dVolts), c.nOffset);
    }
    // Every label names its own level.
    for (unsigned level = 0; level < kLevelCount; ++level) {
        const double volts = std::stod(levels::AmplitudeText(level).c_str());
        EXPECT_EQ(levels::NearestAmplitudeLevel(volts), static_cast<int>(level)) << level;
        // At level 0 this passes -0.0, which must still count as level 0 and not as out of range.
        EXPECT_EQ(levels::NearestOffsetLevel(-volts), static_cast<int>(level)) << level;
    }
}

// The volts of a level are the number its label shows, so a drawing and the label agree.
TEST(Levels, VoltsAreTheLabelsNumber) {
    for (unsigned level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        EXPECT_DOUBLE_EQ(levels::AmplitudeVolts(level),
                         std::stod(levels::AmplitudeText(level).c_str()));
        EXPECT_DOUBLE_EQ(levels::OffsetVolts(level), std::stod(levels::OffsetText(level).c_str()));
    }
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign of zero needs its own check.
    EXPECT_FALSE(std::signbit(levels::OffsetVolts(0)));
    EXPECT_DOUBLE_EQ(levels::AmplitudeVolts(1000), 4.81);  // clamped as the label is
}

}  // namespace
