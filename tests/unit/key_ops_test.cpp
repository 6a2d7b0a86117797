// SPDX-License-Identifier: MIT
// Keys and the wheel: a slider moved without the mouse, the frequency box turned as a knob.
#include <gtest/gtest.h>

#include "tests/unit/panel_fixture.h"

namespace {

constexpr std::uint8_t kAck = 0xD3;

class KeyOpsTest : public PanelTest {
protected:
    void SetUp() override { StartAnswering(); }
    // A tick on which the generator has acknowledged what went out before it.
    void AckedTick() {
        m_port.Queue({kAck});
        m_window.Tick();
    }
};

// The start-up record: Sinus, 999.901 in the box.
TEST_F(KeyOpsTest, UpOnTheTensDigitSetsTheStepTheSetWay) {
    ASSERT_EQ(Text(res::IDC_FREQUENCY), "999.901");
    m_window.Spin(res::IDC_FREQUENCY, 2, 1);  // the caret after "99"
    EXPECT_EQ(Written(), (Bytes{0x53, 0x00, 0x1D, 0xC8})) << "the word nearest 1009.901 Hz";
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 1009.836) << "a text that Set sends as that word";
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1009.84") << "the quantised value";
    EXPECT_EQ(m_window.GetCaretPos(res::IDC_FREQUENCY), 3) << "still after the tens digit";
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 10);
}

// At 1011.75 on Square a hundredth is less than a tuning word: each Up still reaches the next
// word, and as many Downs come back to the start.
TEST_F(KeyOpsTest, EveryTurnReachesAnotherWordAndTurnsBackToTheStart) {
    m_window.ClickRadio(res::IDC_WAVE_FIRST + 4);
    AckedTick();
    Written();
    m_window.Type(res::IDC_FREQUENCY, "1011.75");
    m_window.Click(res::IDC_SET);
    const Bytes start = Written();
    ASSERT_EQ(Text(res::IDC_FREQUENCY), "1011.75");
    std::vector<Bytes> words{start};
    for (const int nTurn : {1, 1, 1, -1, -1, -1}) {
        AckedTick();
        m_window.Spin(res::IDC_FREQUENCY, 7, nTurn);  // the caret after the hundredths
        words.push_back(Written());
        EXPECT_EQ(m_window.GetCaretPos(res::IDC_FREQUENCY), 7);
    }
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_GT(words[i], words[i - 1]) << "Up " << i;  // big-endian bytes: as numbers
        EXPECT_EQ(words[i].size(), 4U);
    }
    EXPECT_EQ(words[4], words[2]);
    EXPECT_EQ(words[5], words[1]);
    EXPECT_EQ(words[6], start);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1011.75");
}

TEST_F(KeyOpsTest, KnobAtABoundOrOnNoNumberSendsNothing) {
    for (const char* text : {"150000", "1e3", "abc"}) {
        m_window.Type(res::IDC_FREQUENCY, text);
        m_window.Spin(res::IDC_FREQUENCY, 6, 1);
        EXPECT_TRUE(Written().empty()) << text;
        EXPECT_EQ(Text(res::IDC_FREQUENCY), text);
    }
}

// Held keys and a spun wheel: the first move goes out at once, the rest of the tick's moves
// wait for the next tick, which sends the last of them once; nothing queues behind it.
TEST_F(KeyOpsTest, AtMostOneCommandATickAndAlwaysTheLastPosition) {
    struct SCase {
        const char* name;
        std::function<void(CFakeWindow&, int)> move;  // the i-th move of a held key
        Bytes first, last;
    };
    const SCase cases[] = {
        {"amplitude",
         [](CFakeWindow& w, int i) { w.ScrollSlider(res::IDC_AMPLITUDE, 250 - i); },
         {0x56, 5},
         {0x56, 9}},
        {"offset",
         [](CFakeWindow& w, int i) { w.ScrollSlider(res::IDC_OFFSET, 10 + i); },
         {0x4F, 10},
         {0x4F, 14}},
        {"knob",
         [](CFakeWindow& w, int) {
             w.Spin(res::IDC_FREQUENCY, w.GetCaretPos(res::IDC_FREQUENCY), 1);
         },
         {0x53, 0x00, 0x00, 0x80},   // the word nearest 17, shown as 16.9542
         {0x53, 0x00, 0x00, 0xA0}},  // four more from there, eight words each
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.Type(res::IDC_FREQUENCY, "16");  // on Sinus; the caret on the units
        for (int i = 0; i < 5; ++i) c.move(m_window, i);
        EXPECT_EQ(Written(), c.first);
        AckedTick();
        EXPECT_EQ(Written(), c.last);
        EXPECT_EQ(m_dlg.Session().Wait().nTicks, 10) << "the last one's acknowledgement is awaited";
        AckedTick();
        AckedTick();
        EXPECT_TRUE(Written().empty());
    }
    EXPECT_EQ(Text(res::IDC_AMPLITUDE_TEXT), "0.17");
    EXPECT_EQ(Text(res::IDC_OFFSET_TEXT), "-0.26");
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 21.1928);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "21.1928");
}

// The steps of a release: the stored level and the label change, the command only with a
// ready link; a move back to the stored level does nothing.
TEST_F(KeyOpsTest, SliderMovedByKeysTakesTheReleaseSteps) {
    LoseDevice();
    m_window.ScrollSlider(res::IDC_OFFSET, 53);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_dlg.Session().State().nOffsetLevel, 53);
    EXPECT_EQ(Text(res::IDC_OFFSET_TEXT), "-1.00");

    FindDeviceAgain();
    m_window.Tick();
    Written();  // the status query of a device found again
    m_window.ScrollSlider(res::IDC_OFFSET, 53);
    EXPECT_TRUE(Written().empty());
    m_window.ScrollSlider(res::IDC_AMPLITUDE, 202);
    EXPECT_EQ(Written(), (Bytes{0x56, 53}));
    EXPECT_EQ(Text(res::IDC_AMPLITUDE_TEXT), "1.00");
}

}  // namespace
