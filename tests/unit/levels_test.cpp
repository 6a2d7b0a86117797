#include "generator/levels.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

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
    EXPECT_EQ(levels::AmplitudeLevel(256), 255);
    EXPECT_EQ(levels::OffsetLevel(256), 0);
    EXPECT_EQ(levels::AmplitudeLevel(-1), 0);
    EXPECT_EQ(levels::OffsetLevel(-1), 255);
}

TEST(Levels, LevelsAbove255StayOnTheSliderAndInTheLabel) {
    for (const unsigned level : {256U, 1000U, 4294967295U}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levels::AmplitudePosition(level), 0);
        EXPECT_EQ(levels::OffsetPosition(level), levels::kSliderMax);
        EXPECT_STREQ(levels::AmplitudeText(level).c_str(), "4.81");
        EXPECT_STREQ(levels::OffsetText(level).c_str(), "-4.81");
    }
}

}  // namespace
