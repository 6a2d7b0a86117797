// SPDX-License-Identifier: MIT
#include "generator/knob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/number_text.h"
#include "protocol/frequency.h"
#include "protocol/protocol.h"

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

// The word that Set sends for a text, as a number that grows with the value: the tuning word, or
// the negated bit period of the serial waveforms.
long long sentRung(const knob::SWave& wave, const std::string& text) {
    double dValue = 0.0;
    EXPECT_TRUE(ParseDouble(text, dValue)) << text;
    const std::int32_t nWord = frequency::Convert(wave.nWaveIndex, dValue, wave.nSerialChar).nWord;
    return wave.nWaveIndex >= protocol::kFirstSerialWave ? -(nWord & 0xFFFF) : std::llabs(nWord);
}

// Each turn reaches another word in its direction, about as far as the digit says; on the
// periodic waveforms as many turns back come back to the word it began on.
TEST(Knob, EveryTurnMovesTheWordItsWayAndTurnsBack) {
    struct SCase {
        int nWave;
        const char* text;
        int nCaret;
        int nSteps;
        double dAbout;  // how far a turn may go beyond the digit's step: a word and a half
    };
    // A word is 0.1325 Hz on Sinus and Triangle, 0.1987 on the saws, 0.1703 on Square; a bit
    // period is 92 Bd at 9615 Bd, 3.3 at 1800.
    const SCase cases[] = {
        {4, "1011.75", 7, 1, 0.26},  // Square: a hundredth is a tenth of a word
        {0, "999.901", 7, -1, 0.2},  // Sinus, a thousandth down
        {0, "999.901", 3, 1, 0.2},   // the units: seven and a half words a step
        {2, "12345.6", 4, 10, 0.3},  // Saw, a page on the tens
        {3, "1011.75", 4, -1, 0.3},  // Saw inv.: the word is negative
        {1, "0.92721", 7, 1, 0.2},   // Triangle near the bottom
        {4, "149990", 6, 1, 0.26},   // Square near the top
        {6, "9615.38", 4, 1, 140},   // Serial: Up is a shorter bit period
        {7, "1800", 2, -1, 5},       // Serial inv., the tens down
    };
    for (const SCase& c : cases) {
        const knob::SWave wave{c.nWave, 65};
        SCOPED_TRACE(std::to_string(c.nWave) + " " + c.text);
        std::string text = c.text;
        int nCaret = c.nCaret;  // kept on the turned digit, as the panel keeps it
        const long long nStart = sentRung(wave, text);
        std::vector<long long> rungs{nStart};
        for (int i = 0; i < 3; ++i) {
            const knob::SStep step = knob::Turn(text, nCaret, c.nSteps, wave, kMin, kMax);
            ASSERT_TRUE(step.bChanged) << text;
            nCaret = knob::CaretAfter(step.text, step.nPower);
            double dBefore = 0.0, dAfter = 0.0;
            ParseDouble(text, dBefore);
            ParseDouble(step.text, dAfter);
            const double dDigit = std::abs(c.nSteps) * std::pow(10.0, step.nPower);
            EXPECT_LE(std::fabs(dAfter - dBefore), dDigit + c.dAbout) << step.text;
            text = step.text;
            rungs.push_back(sentRung(wave, text));
            EXPECT_EQ(rungs.back() > rungs[rungs.size() - 2], c.nSteps > 0) << text;
            EXPECT_NE(rungs.back(), rungs[rungs.size() - 2]) << text;
        }
        if (c.nWave >= protocol::kFirstSerialWave)
            continue;  // a bit period is no even ladder of rates
        for (int i = 2; i >= 0; --i) {
            const knob::SStep step = knob::Turn(text, nCaret, -c.nSteps, wave, kMin, kMax);
            ASSERT_TRUE(step.bChanged) << text;
            nCaret = knob::CaretAfter(step.text, step.nPower);
            text = step.text;
            EXPECT_EQ(sentRung(wave, text), rungs[static_cast<std::size_t>(i)]) << text;
        }
    }
}

// Where the generator has no further value the knob changes nothing: at the box's bounds, at
// the serial waveforms' rates, on B/W Video, on a text that is no plain number.
TEST(Knob, ATurnWithNoWordBeyondChangesNothing) {
    struct SCase {
        int nWave;
        const char* text;
        int nCaret;
        int nSteps;
    };
    const SCase cases[] = {
        {0, "150000", 6, 1}, {4, "149999.9", 8, 1}, {0, "0.26491", 7, -1}, {6, "115200", 6, 1},
        {7, "20", 2, -1},    {5, "15625", 5, 1},    {0, "200000", 6, 1},   {0, "0.1", 3, -1},
        {0, "1e3", 1, 1},    {0, "", 0, 1},         {0, "100", 3, 0},
    };
    for (const SCase& c : cases) {
        const knob::SStep step = knob::Turn(c.text, c.nCaret, c.nSteps, {c.nWave, 65}, kMin, kMax);
        EXPECT_FALSE(step.bChanged) << c.nWave << " " << c.text << " gave " << step.text;
        EXPECT_EQ(step.text, c.text);
    }
}

// A turn beyond what the generator takes ends on the last word it takes within the box's range.
TEST(Knob, ATurnPastABoundEndsOnTheLastWordWithin) {
    struct SCase {
        int nWave;
        const char* text;
        int nCaret;
        int nSteps;
        const char* turned;
    };
    const SCase cases[] = {
        {0, "1000", 1, -1, "0.3"},         // word 2, shown as 0.26491: Sinus goes no lower
        {4, "149999", 6, 10, "150000"},    // 149999.95, the highest word of the range
        {7, "100", 1, -1, "20"},           // a bit period of 50000 us
        {6, "100000", 1, 1, "125000"},     // 8 us, the shortest the rate limit leaves
        {0, "10000000", 1, -1, "150000"},  // typed beyond the box: Down reaches its top word
        {0, "0.1", 3, 1, "0.3"},           // and Up from below its lowest
    };
    for (const SCase& c : cases) {
        const knob::SStep step = knob::Turn(c.text, c.nCaret, c.nSteps, {c.nWave, 65}, kMin, kMax);
        EXPECT_TRUE(step.bChanged) << c.text;
        EXPECT_EQ(step.text, c.turned) << c.text;
    }
}

}  // namespace
