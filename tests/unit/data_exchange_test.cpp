// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>

#include "framework/number_text.h"
#include "framework/si_value.h"
#include "tests/support/si_value_cases.h"
#include "tests/unit/panel_fixture.h"

namespace {

// Exercises the exchange between the panel's controls and its members, then the number parsers on
// their own. UpdateData(true) reads the controls into Controls() and returns false after a message
// box when the frequency is refused; UpdateData(false) writes the members back to the controls.
// The dialog tests run on the panel fixture with a fake window that records messages, focus and
// selection, while the SiValue and NumberText tests call the parsers directly. The table of
// frequency texts serves both the box and the parser, so the two must agree on what a number is.
constexpr std::array<int, 3> kGroupFirsts{res::IDC_WAVE_FIRST, res::IDC_FILTER_FIRST,
                                          res::IDC_MEMORY_FIRST};

using DataExchangeTest = PanelTest;

TEST_F(DataExchangeTest, GroupsWithoutSelectionReadMinusOneAndMinusOneClearsAGroup) {
    Start();
    ASSERT_TRUE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.Controls().nWave, -1);
    EXPECT_EQ(m_dlg.Controls().nFilter, -1);
    EXPECT_EQ(m_dlg.Controls().nMemory, -1);

    // A member is the index within its group, counted from the group's first id: wave 7 is control
    // 1007, filter 3 is 1011 and memory 0 is 1012.
    m_dlg.Controls().nWave = 7;
    m_dlg.Controls().nFilter = 3;
    m_dlg.Controls().nMemory = 0;
    m_dlg.UpdateData(false);
    EXPECT_TRUE(Checked(1007));
    EXPECT_TRUE(Checked(1011));
    EXPECT_TRUE(Checked(1012));
    ASSERT_TRUE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.Controls().nWave, 7);

    m_dlg.Controls().nWave = m_dlg.Controls().nFilter = m_dlg.Controls().nMemory = -1;
    m_dlg.UpdateData(false);
    for (int first : kGroupFirsts) {
        for (int id = first; id < first + 4; ++id) EXPECT_FALSE(Checked(id)) << id;
    }
}

TEST_F(DataExchangeTest, TextThatIsNotANumberFailsAndLeavesTheMember) {
    Start();
    // A marker that the text below could not produce, so that an overwritten member would show.
    m_dlg.Controls().dFrequency = 123.0;
    m_window.Control(1004).bChecked = true;  // radios are read before the box
    m_window.Type(res::IDC_FREQUENCY, "12abc");

    EXPECT_FALSE(m_dlg.UpdateData(true));
    EXPECT_EQ(m_dlg.Controls().dFrequency, 123.0);
    // The exchange is not all or nothing: the wave read before the bad text stays stored (control
    // 1004 gives 4) although the call returns false.
    EXPECT_EQ(m_dlg.Controls().nWave, 4);
    ASSERT_EQ(m_window.m_messages.size(), 1u);
    EXPECT_EQ(m_window.m_messages[0].text, "Please enter a number.");
    EXPECT_EQ(m_window.m_messages[0].owner, EOwner::kWindow);
    EXPECT_EQ(m_window.m_nFocus, res::IDC_FREQUENCY);
    EXPECT_TRUE(m_window.m_bSelected);
}

TEST_F(DataExchangeTest, NumberOutOfRangeIsStoredThenRefusedNamingBothBounds) {
    Start();
    struct Case {
        const char* text;
        bool bAccepted;
    };
    // Both bounds belong to the range: 0.2 and 150000 pass, while 0.1, 200000 and -5 are refused.
    for (const Case& c : {Case{"0.1", false}, Case{"200000", false}, Case{"0.2", true},
                          Case{"150000", true}, Case{"-5", false}}) {
        // One window serves all the cases, so old messages must go before the count below can mean
        // anything.
        m_window.m_messages.clear();
        m_window.Type(res::IDC_FREQUENCY, c.text);
        EXPECT_EQ(m_dlg.UpdateData(true), c.bAccepted) << c.text;
        double expected = 0;
        ASSERT_TRUE(ParseDouble(c.text, expected));
        // The member takes the parsed number even when the range check then refuses it. A caller
        // must go by the result of UpdateData, not by the member.
        EXPECT_EQ(m_dlg.Controls().dFrequency, expected) << c.text;
        if (!c.bAccepted) {
            ASSERT_EQ(m_window.m_messages.size(), 1u);
            EXPECT_EQ(m_window.m_messages[0].text, "Please enter a number between 0.2 and 150000.");
        }
    }
}

TEST_F(DataExchangeTest, MembersToControlsShowTheBoxInGeneralFormat) {
    Start();
    // The box shows at most 15 significant digits and no trailing zeros: 9615.384615384615 becomes
    // 9615.38461538462, with 4 digits before the point and 11 after it, and 1000.0 becomes 1000.
    for (auto [value, text] :
         {std::pair{1000.0, "1000"}, std::pair{999.901, "999.901"}, std::pair{0.26491, "0.26491"},
          std::pair{125000.0, "125000"}, std::pair{9615.384615384615, "9615.38461538462"}}) {
        m_dlg.Controls().dFrequency = value;
        m_dlg.UpdateData(false);
        EXPECT_EQ(Text(res::IDC_FREQUENCY), text);
    }
}

// The frequency box reads what the command line reads; its messages and bounds are its own.
TEST_F(DataExchangeTest, FrequencyBoxTakesTheValueTextsWithItsOwnMessagesAndBounds) {
    Start();
    for (const SSiValueCase& c : kSiValueCases) {
        // The box has no parameter for the separator; it takes the one set here for the whole
        // process, which is why the point is put back after the loop.
        SetLocaleDecimalPoint(c.decimalPoint);
        m_window.m_messages.clear();
        m_dlg.Controls().dFrequency = 123.0;
        m_window.Type(res::IDC_FREQUENCY, c.text);
        // A text can parse and still be out of range: 1mHz is 0.001 and 1MHz is 1e6, both refused
        // here, while 200m is 0.2 and 0.15M is 150000, right on the bounds.
        const bool bInRange = c.bAccepted && c.value >= 0.2 && c.value <= 150000.0;
        EXPECT_EQ(m_dlg.UpdateData(true), bInRange) << c.text;
        // Three outcomes meet here: a good value is stored, one out of range is stored as well
        // (1MHz leaves 1e6), and a text that does not parse leaves 123.
        EXPECT_EQ(m_dlg.Controls().dFrequency, c.bAccepted ? c.value : 123.0) << c.text;
        if (bInRange) continue;
        ASSERT_EQ(m_window.m_messages.size(), 1u) << c.text;
        EXPECT_EQ(m_window.m_messages[0].text, c.bAccepted
                                                   ? "Please enter a number between 0.2 and 150000."
                                                   : "Please enter a number.")
            << c.text;
    }
    SetLocaleDecimalPoint('.');
}

TEST(SiValue, ReadsPrefixesUnitsAndTheLocalesCommaOnly) {
    for (const SSiValueCase& c : kSiValueCases) {
        // No text in the table is worth -42, so finding it afterwards proves that a refused text
        // leaves the output alone.
        double value = -42;
        EXPECT_EQ(ParseSiValue(c.text, kFrequencyUnits, c.decimalPoint, value), c.bAccepted)
            << c.text;
        EXPECT_EQ(value, c.bAccepted ? c.value : -42) << c.text;
    }
}

TEST(SiValue, TakesOnlyTheUnitsItIsGiven) {
    struct Case {
        const char* text;
        bool bAccepted;
        double value;
    };
    // Case is forgiven for a bare unit (3.3v) but not behind a prefix (3300mv). The prefixes m and
    // M stay distinct: 3300mV is 3.3 and 1MV is 1e6. A unit outside the given list, such as Hz
    // here, refuses the whole text.
    const Case cases[] = {{"3.3V", true, 3.3},  {"3.3 V", true, 3.3}, {"3300mV", true, 3.3},
                          {"-1.5", true, -1.5}, {"3.3Hz", false, 0},  {"3.3v", true, 3.3},
                          {"3300mv", false, 0}, {"1MV", true, 1e6},   {"0,5 V", false, 0}};
    for (const Case& c : cases) {
        double value = -42;
        EXPECT_EQ(ParseSiValue(c.text, kVoltageUnits, '.', value), c.bAccepted) << c.text;
        if (c.bAccepted) {
            // Applying a prefix may round, so 3300mV need only come within a few last-place units
            // of 3.3.
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberText, ParsesDecimalNumbersInTheCLocaleOnly) {
    struct Case {
        const char* text;
        bool bNumber;
        double value;
    };
    // Spaces around the number are allowed, but the whole text must be a plain decimal number.
    // Several of the refused ones, such as inf, 0x10 and the leading part of 1000x, are forms that
    // strtod would take; 1e999 is beyond double.
    const Case cases[] = {
        {"1000", true, 1000}, {" 1e3 ", true, 1000}, {"+5", true, 5},   {"-.5", true, -0.5},
        {"2.", true, 2},      {"", false, 0},        {"  ", false, 0},  {"abc", false, 0},
        {"1000x", false, 0},  {"1,5", false, 0},     {"inf", false, 0}, {"-nan", false, 0},
        {"1e999", false, 0},  {"0x10", false, 0},    {"--1", false, 0}, {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        double value = -42;
        EXPECT_EQ(ParseDouble(c.text, value), c.bNumber) << c.text;
        if (c.bNumber) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberText, ParsesIntegersWithinInt) {
    struct Case {
        const char* text;
        bool bNumber;
        int value;
    };
    // 2147483647 is the largest 32-bit int; one more is refused instead of wrapping, and 1.5 is
    // refused instead of being cut to 1.
    const Case cases[] = {
        {"12", true, 12},         {" -1 ", true, -1},
        {"+20", true, 20},        {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"1.5", false, 0},
        {"", false, 0},           {"7a", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        int value = -42;
        EXPECT_EQ(ParseInt(c.text, value), c.bNumber) << c.text;
        if (c.bNumber) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
