// SPDX-License-Identifier: MIT
#include "generator/knob.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMin = 0.2, kMax = 150000.0;

TEST(Knob, TurnsTheDigitLeftOfTheCaretWithCarryWithinTheBounds) {
    struct SCase {
        const char* text;
        int nCaret;
        int nSteps;
        bool bChanged;
        const char* stepped;
        int nPower;
    };
    const SCase cases[] = {
        {"999.901", 2, 1, true, "1009.901", 1},  // the tens digit, carried twice
        {"999.901", 3, 1, true, "1000.901", 0},
        {"999.901", 4, 1, true, "1000.901", 0},  // right after the point: the units
        {"999.901", 7, 1, true, "999.902", -3},
        {"999.901", 0, 1, true, "1099.901", 2},    // nothing to the left: the first digit
        {"999.901", 99, -1, true, "999.900", -3},  // a caret beyond the text is at its end
        {"99.99", 5, 1, true, "100.00", -2},       // carried across the point
        {"1000", 4, -1, true, "999", 0},
        {"1000", 1, -1, true, "0.2", 3},       // below the box's range: its lower bound
        {"0.25", 3, -1, true, "0.2", -1},      //
        {"149999", 6, 10, true, "150000", 0},  // a page is ten; above: the upper bound
        {"12.5", 4, -10, true, "11.5", -1},
        {"  50 ", 4, 1, true, "51", 0},        // blanks around the number
        {"1", 1, 1000, true, "101", 0},        // a step counts at most 100
        {"150000", 6, 1, false, "150000", 0},  // at a bound nothing changes
        {"0.2", 3, -1, false, "0.2", -1},
        {"1e3", 1, 1, false, "1e3", 0},  // not a plain number: left as it is
        {"abc", 1, 1, false, "abc", 0},
        {"1.2.3", 1, 1, false, "1.2.3", 0},
        {"", 0, 1, false, "", 0},
        {"1234567890123456", 16, 1, false, "1234567890123456", 0},  // too long to turn
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.nCaret));
        const knob::SStep step = knob::Step(c.text, c.nCaret, c.nSteps, kMin, kMax);
        EXPECT_EQ(step.bChanged, c.bChanged);
        if (!c.bChanged) continue;
        EXPECT_EQ(step.text, c.stepped);
        EXPECT_EQ(step.nPower, c.nPower);
    }
}

TEST(Knob, CaretStaysRightOfTheSameDigitInTheNewText) {
    struct SCase {
        const char* text;
        int nPower;
        int nCaret;
    };
    const SCase cases[] = {
        {"1009.84", 1, 3}, {"1009.84", -2, 7}, {"1009.8", -3, 6},  // no such digit: the end
        {"999", 3, 0},     {"999", 0, 3},      {"0.2", -1, 3},    {"abc", 0, 3},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(knob::CaretAfter(c.text, c.nPower), c.nCaret) << c.text << " " << c.nPower;
    }
}

}  // namespace
