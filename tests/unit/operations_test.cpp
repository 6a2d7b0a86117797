// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "generator/setup_runner.h"
#include "protocol/store_guard.h"
#include "tests/unit/panel_fixture.h"

namespace {

// Drives the panel through a fake window and checks the bytes that reach the fake port, the text
// shown, the committed state and the wait that follows. The usual start is a panel that has
// already received one status record, so wave 0, slot 0 and 999.9009298086166 Hz are in place.
// Written() empties the port's list of sent bytes, which is why it is also called just to discard
// earlier traffic. A command leaves a wait, which ends when an acknowledgement is queued and a
// tick reads it. One test also walks the event table to find clickable controls that no row
// exercises.
constexpr std::uint8_t kAck = 0xD3;

class OperationsTest : public PanelTest {
protected:
    void SetUp() override { StartAnswering(); }
    // Call this before the next tick: the click itself arms the wait, and an acknowledgement read
    // on a tick ends it.
    void ExpectAckWait() {
        EXPECT_EQ(m_dlg.Session().Wait().nTicks, 10);
        EXPECT_EQ(m_dlg.Session().Wait().eExpect, EExpect::kAck);
    }
    // A save is the slot's command byte followed by the whole guard sequence, so the comparison
    // also fails on a missing, extra or reordered guard byte.
    Bytes SaveBytes(std::uint8_t first) {
        Bytes b{first};
        b.insert(b.end(), kStoreGuard.begin(), kStoreGuard.end());
        return b;
    }
};

TEST_F(OperationsTest, WaveSelectSendsTheWaveThenTheCommittedFrequencyForIt) {
    struct Case {
        int nRadio;
        Bytes bytes;
        const char* unit;
        const char* shown;
    };
    // The three bytes after 0x53 hold the word, high byte first, and its step depends on the wave:
    // Triangle's 0x001D7D is 7549 steps of about 0.13245 Hz, shown as 999.901, while Square's 5872
    // steps give 999.996. Saw inv. sends a negative word: 0xFFEC57 is -5033 in 24-bit two's
    // complement. In the serial rows 0x03E8 is the bit period, 1,000,000 / 1000 = 1000 us.
    const Case cases[] = {
        {1001, {0x32, 0x53, 0x00, 0x1D, 0x7D}, "Hz", "999.901"},  // Triangle at 1000 Hz
        {1003, {0x33, 0x53, 0xFF, 0xEC, 0x57}, "Hz", "999.967"},  // Saw inv.
        {1004, {0x34, 0x53, 0x00, 0x16, 0xF0}, "Hz", "999.996"},  // Square
        {1006, {0x36, 0x53, 0x41, 0x03, 0xE8}, "Bd", "1000"},     // Serial: 1000 Bd, 'A'
        {1007, {0x37, 0x53, 0x41, 0x03, 0xE8}, "Bd", "1000"},
        {1005, {0x35, 0x53, 0x01, 0x99, 0x99}, "Hz", "15625"},  // B/W Video: 15625's word
    };
    m_window.Type(res::IDC_FREQUENCY, "1000");
    m_window.Click(res::IDC_SET);
    Written();
    // Nothing is acknowledged in this loop, so each click comes while an earlier command's wait is
    // pending and must send all the same.
    for (const Case& c : cases) {
        m_window.Type(res::IDC_FREQUENCY, "5000");  // typed but not set: dropped
        m_window.ClickRadio(c.nRadio);
        EXPECT_EQ(Written(), c.bytes) << c.nRadio;
        EXPECT_EQ(Text(res::IDC_UNIT), c.unit);
        EXPECT_EQ(Text(res::IDC_FREQUENCY), c.shown);
        EXPECT_EQ(m_dlg.Session().State().dFrequency, 1000.0) << "the committed value is kept";
        ExpectAckWait();
    }
}

TEST_F(OperationsTest, SerialWaveShowsTheDecodedRateRoundedAsEveryShownValue) {
    ASSERT_EQ(m_dlg.Session().State().dFrequency, 999.9009298086166);  // from the start-up record
    m_window.ClickRadio(1006);
    // 1,000,000 / 999.9009 is about 1000.1 us; the whole microseconds sent, 0x03E8 = 1000, decode
    // back to 1000 Bd. The state keeps the unrounded value, so a wave chosen later is encoded from
    // that and not from the box.
    EXPECT_EQ(Written(), (Bytes{0x36, 0x53, 0x41, 0x03, 0xE8}));
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1000") << "the rate of the 1000 us that went out";
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 999.9009298086166);
}

TEST_F(OperationsTest, WaveSelectWithoutALinkSaysDisconnectedOncePerClick) {
    LoseDevice();
    // Neither click changes the state, so the radios fall back to wave 0, which the start-up
    // record gave as byte 0x01. Filter and memory radios fall back too, but without a message.
    m_window.ClickRadio(1004);
    m_window.ClickRadio(1006);
    ASSERT_EQ(m_window.m_messages.size(), 2u);
    EXPECT_EQ(m_window.m_messages[0].text, "Disconnected!");
    EXPECT_EQ(m_window.m_messages[0].owner, EOwner::kWindow);
    EXPECT_TRUE(Checked(1000)) << "the wave the generator last reported";
    EXPECT_EQ(Text(res::IDC_UNIT), "Hz");
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "999.901");
    EXPECT_TRUE(Written().empty());
}

TEST_F(OperationsTest, SetCommitsTheBoxAndSendsItsWord) {
    struct Case {
        const char* typed;
        bool bReady;
        Bytes bytes;
        const char* shown;
        double committed;
    };
    // The box shows what the word stands for, while the state keeps what was typed: 0.2 goes out
    // as word 2, and two steps of about 0.13245 Hz show as 0.26491. The last row has no link: it
    // still commits and reformats the box, but sends nothing and arms no wait.
    const Case cases[] = {
        {"1000", true, {0x53, 0x00, 0x1D, 0x7D}, "999.901", 1000},
        {"0.2", true, {0x53, 0x00, 0x00, 0x02}, "0.26491", 0.2},
        {"150000", true, {0x53, 0x11, 0x47, 0xAE}, "150000", 150000},
        {"1000", false, {}, "999.901", 1000},
    };
    for (const Case& c : cases) {
        if (!c.bReady) LoseDevice();
        m_window.Type(res::IDC_FREQUENCY, c.typed);
        m_window.Click(res::IDC_SET);
        EXPECT_EQ(Written(), c.bytes) << c.typed;
        EXPECT_EQ(Text(res::IDC_FREQUENCY), c.shown);
        EXPECT_EQ(m_dlg.Session().State().dFrequency, c.committed);
        EXPECT_EQ(m_dlg.Session().Wait().nTicks, c.bReady ? 10 : 0);
        // Ends the wait this row armed; one left over could break the 0 ticks expected of the row
        // without a link.
        Acknowledge();
    }
    EXPECT_TRUE(m_window.m_messages.empty());
}

// The box shows the bit rate of the period that went out, as the next status record will.
TEST_F(OperationsTest, SetOnASerialWaveShowsTheRateOfThePeriodSent) {
    struct Case {
        const char* typed;
        Bytes bytes;
        const char* shown;
    };
    // The period goes out in whole microseconds with the fraction cut: 1,000,000 / 115200 = 8.68
    // becomes 8, which reads back as 125000, and 116000 (8.62) lands on the same 8. 0xC350 is
    // 50000 us, the period of 20 Bd; 1.5 would need a longer one and is held there.
    const Case cases[] = {
        {"9600", {0x53, 0x41, 0x00, 0x68}, "9615.38"},
        {"115200", {0x53, 0x41, 0x00, 0x08}, "125000"},
        {"116000", {0x53, 0x41, 0x00, 0x08}, "125000"},
        {"20", {0x53, 0x41, 0xC3, 0x50}, "20"},
        {"1.5", {0x53, 0x41, 0xC3, 0x50}, "20"},
    };
    m_window.ClickRadio(1006);
    Written();
    for (const Case& c : cases) {
        m_window.Type(res::IDC_FREQUENCY, c.typed);
        m_window.Click(res::IDC_SET);
        EXPECT_EQ(Written(), c.bytes) << c.typed;
        EXPECT_EQ(Text(res::IDC_FREQUENCY), c.shown) << c.typed;
        EXPECT_EQ(m_dlg.Session().State().dFrequency, std::stod(c.typed))
            << "the committed value is kept";
    }
}

TEST_F(OperationsTest, SetWithAValueOutOfRangeShowsTheMessageAndSendsNothing) {
    m_window.Type(res::IDC_FREQUENCY, "200000");
    m_window.Click(res::IDC_SET);
    EXPECT_EQ(m_window.m_messages.size(), 1u);
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 999.9009298086166)
        << "the decoded value stays committed";
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 0);
}

TEST_F(OperationsTest, SetOnBwVideoShowsAndCommits15625) {
    m_window.ClickRadio(1005);
    Written();
    m_window.Type(res::IDC_FREQUENCY, "5000");
    m_window.Click(res::IDC_SET);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "15625");
    // Choosing the wave alone leaves the committed value as it was; Set is what replaces it with
    // 15625, whatever was typed.
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 15625.0);
    EXPECT_EQ(Written(), (Bytes{0x53, 0x01, 0x99, 0x99}));
}

TEST_F(OperationsTest, SetBeforeAnyWaveIsChosenSendsNothingAndKeepsTheValue) {
    // A second panel is needed because SetUp has already fed the fixture's panel a record, and
    // with it a wave. With nWave at -1 there is no wave to encode for, yet the typed value is
    // still committed.
    CFakePort port;
    CFakeStore store;
    CGeneratorDlg dlg(port, store);
    CFakeWindow window(res::GeneratorTemplate());
    window.Start(dlg);
    window.Type(res::IDC_FREQUENCY, "1234.5");
    window.Click(res::IDC_SET);
    EXPECT_EQ(dlg.Controls().nWave, -1);
    EXPECT_EQ(dlg.Session().State().dFrequency, 1234.5);
    EXPECT_EQ(window.GetText(res::IDC_FREQUENCY), "1234.5");
    EXPECT_TRUE(port.TakeWritten().empty());
    EXPECT_EQ(dlg.Session().Wait().nTicks, 0);
}

TEST_F(OperationsTest, FilterAndMemoryRadiosSendTheirCommandOnlyWithALink) {
    m_window.ClickRadio(1010);
    EXPECT_EQ(Written(), (Bytes{0x46, 0x02}));
    ExpectAckWait();
    // Completes the filter command before the link goes, so 2 is the setting the radios must fall
    // back to below.
    m_port.Queue({kAck});
    m_window.Tick();

    LoseDevice();
    m_window.ClickRadio(1011);
    m_window.ClickRadio(1015);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(m_window.m_messages.empty());
    // The radios show again what the generator has.
    EXPECT_EQ(m_dlg.Session().State().nFilter, 2);
    EXPECT_EQ(m_dlg.Session().State().nMemory, 0);
    EXPECT_TRUE(Checked(1010));
    EXPECT_TRUE(Checked(1012));
}

TEST_F(OperationsTest, MemorySelectAsksForTheSlotAfterItsAcknowledgement) {
    m_window.ClickRadio(1014);
    EXPECT_EQ(Written(), Bytes{0x72});
    ExpectAckWait();
    EXPECT_TRUE(m_dlg.Session().Wait().bRecordAfterAck);
    const int nReadsBefore = m_port.m_nReads;
    m_port.Queue({kAck});
    m_window.Tick();
    EXPECT_EQ(m_port.m_nReads, nReadsBefore + 2) << "the tick's read and the drain read";
    EXPECT_EQ(Written(), Bytes{0x3F});
    // The wave byte is not the radio's index plus one throughout: 0x01 is radio 1000 but 0x04 is
    // radio 1004, as radios 1002 and 1003 share a wave code. The word 0x0016F0 is Square's
    // 999.996, and the last two bytes are filter 2 (radio 1010) and slot 2 (radio 1014).
    m_port.Queue(Record({0x04, 0x00, 0x16, 0xF0, 0x20, 0x40, 0x02, 0x02}));
    m_window.Tick();
    EXPECT_TRUE(Checked(1004));
    EXPECT_TRUE(Checked(1010));
    EXPECT_TRUE(Checked(1014));
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "999.996");
}

TEST_F(OperationsTest, SliderReleaseSendsOnlyANewLevel) {
    struct Case {
        int nSlider;
        int nPos;
        bool bReady;
        Bytes bytes;
        int nLabel;
        const char* text;
    };
    // The rows build on each other, because a release is compared with the level already stored.
    // Position 202 is amplitude level 255 - 202 = 53. The row without a link still stores level 1,
    // so the last row finds no change and sends nothing.
    const Case cases[] = {
        {res::IDC_AMPLITUDE, 255, true, {}, res::IDC_AMPLITUDE_TEXT, "0.00"},  // stored level
        {res::IDC_AMPLITUDE, 202, true, {0x56, 53}, res::IDC_AMPLITUDE_TEXT, "1.00"},
        {res::IDC_AMPLITUDE, 0, true, {0x56, 255}, res::IDC_AMPLITUDE_TEXT, "4.81"},
        {res::IDC_OFFSET, 0, true, {}, res::IDC_OFFSET_TEXT, "0.00"},
        {res::IDC_OFFSET, 128, true, {0x4F, 128}, res::IDC_OFFSET_TEXT, "-2.41"},
        {res::IDC_OFFSET, 1, false, {}, res::IDC_OFFSET_TEXT, "-0.01"},  // not ready: label only
        {res::IDC_OFFSET, 1, true, {}, res::IDC_OFFSET_TEXT, "-0.01"},   // same level later
    };
    for (const Case& c : cases) {
        // Switches the link only when the row needs the other state. Finding the device again
        // takes ticks and drops the bytes written meanwhile, so they are not mistaken for the
        // slider's.
        if (c.bReady != m_dlg.Session().State().bReady) c.bReady ? FindDeviceAgain() : LoseDevice();
        m_window.ReleaseSlider(c.nSlider, c.nPos);
        EXPECT_EQ(Written(), c.bytes) << c.nSlider << " at " << c.nPos;
        EXPECT_EQ(Text(c.nLabel), c.text);
        EXPECT_EQ(m_dlg.Session().Wait().nTicks, c.bytes.empty() ? 0 : 10);
        if (!c.bytes.empty()) Acknowledge();
    }
    EXPECT_EQ(m_dlg.Session().State().nOffsetLevel, 1);
}

TEST_F(OperationsTest, SaveSendsTheSlotAndGuardEvenWithoutALink) {
    m_window.ClickRadio(1012);
    m_port.Queue({kAck});
    m_window.Tick();
    Written();
    m_window.Click(res::IDC_SAVE);
    EXPECT_EQ(Written(), SaveBytes(0x60));
    ExpectAckWait();

    LoseDevice();
    m_window.ClickRadio(1014);  // not sent: the radios show the generator's slot again
    // The click on slot 2 was undone, so the save still names slot 0 with 0x60; going by the
    // clicked radio would give 0x62.
    m_window.Click(res::IDC_SAVE);
    EXPECT_EQ(Written(), SaveBytes(0x60));
    ExpectAckWait();
}

using FreshPanelTest = PanelTest;

// The alias gives this test its own suite name and a fixture without the SetUp of OperationsTest,
// so it calls Start() itself and no record supplies a slot. nMemory stays -1, a value that must
// not be turned into a command byte.
TEST_F(FreshPanelTest, SaveWithoutASelectedSlotSendsNothing) {
    // Before any status record no slot is shown, so a click elsewhere reads none from the radios.
    Start();
    m_window.ClickRadio(1000);
    Acknowledge();
    Written();
    m_window.Click(res::IDC_SAVE);
    EXPECT_EQ(m_dlg.Session().State().nMemory, -1);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 0);
}

// Counts the runs of the setup dialog, which both Options and About open; the user cancels.
class CCountingSetup : public ISetupRunner {
public:
    int Run(IWindow&, SSetupValues&) override {
        ++m_nRuns;
        return IDCANCEL;
    }
    int m_nRuns = 0;
};

class EventTableTest : public PanelTest {
protected:
    // The base is built before m_setup, so just its address may be used there. A panel that called
    // Run() while being built or destroyed would reach an object outside its lifetime.
    EventTableTest() : PanelTest(&m_setup) {}
    void SetUp() override { StartAnswering(); }
    // The first bytes that went out since the last look.
    Bytes Sent(std::size_t nCount) {
        Bytes sent = Written();
        if (sent.size() > nCount) sent.resize(nCount);
        return sent;
    }

    CCountingSetup m_setup;
};

TEST_F(EventTableTest, EachControlOnTheWindowRunsItsOperation) {
    struct Case {
        int nId;
        Bytes first;  // what its operation sends first
    };
    std::vector<Case> cases;
    // Radios 1002 and 1003 share 0x33, so the two bytes compared here cannot tell them apart.
    const Bytes waveBytes{0x31, 0x32, 0x33, 0x33, 0x34, 0x35, 0x36, 0x37};
    for (int i = 0; i < 8; ++i) cases.push_back({res::IDC_WAVE_FIRST + i, {waveBytes[i], 0x53}});
    for (int i = 0; i < 4; ++i) {
        cases.push_back({res::IDC_FILTER_FIRST + i, {0x46, static_cast<std::uint8_t>(i)}});
    }
    for (int i = 0; i < 8; ++i) {
        cases.push_back({res::IDC_MEMORY_FIRST + i, {static_cast<std::uint8_t>(0x70 | i)}});
    }
    cases.push_back({res::IDC_SET, {0x53}});
    // 0x60 | 7, because the memory radios were clicked earlier and ended on index 7. Moving this
    // row ahead of them would change the expected byte.
    cases.push_back({res::IDC_SAVE, {0x67}});  // slot 8, clicked last
    for (const Case& c : cases) {
        if (c.nId < res::IDC_FREQUENCY) {
            m_window.ClickRadio(c.nId);
        } else {
            m_window.Click(c.nId);
        }
        EXPECT_EQ(Sent(c.first.size()), c.first) << c.nId;
        Acknowledge();
        // Acknowledging a memory radio makes the panel send 0x3F on that tick; dropping it keeps
        // the next row's first byte its own.
        Written();
    }

    m_window.ReleaseSlider(res::IDC_AMPLITUDE, 0);
    EXPECT_EQ(Sent(2), (Bytes{0x56, 255}));
    Acknowledge();
    m_window.ReleaseSlider(res::IDC_OFFSET, 128);
    EXPECT_EQ(Sent(2), (Bytes{0x4F, 128}));
    Acknowledge();
    // The keys and the wheel: the sliders moved without the mouse, the box turned as a knob.
    m_window.ScrollSlider(res::IDC_AMPLITUDE, 10);
    // 255 - 10 = 245. The position has to differ from the one released above, since an unchanged
    // level sends nothing.
    EXPECT_EQ(Sent(2), (Bytes{0x56, 245}));
    Acknowledge();
    m_window.ScrollSlider(res::IDC_OFFSET, 20);
    EXPECT_EQ(Sent(2), (Bytes{0x4F, 20}));
    Acknowledge();
    m_window.Spin(res::IDC_FREQUENCY, 1, 1);
    EXPECT_EQ(Sent(1), Bytes{0x53});

    m_window.Click(res::IDC_OPTIONS);
    EXPECT_EQ(m_setup.m_nRuns, 1);
    m_dlg.OnEvent(SEvent{EEvent::kSysCommand, 0, res::IDM_ABOUTBOX});
    EXPECT_EQ(m_setup.m_nRuns, 2) << "About";
    const int nReads = m_port.m_nReads;
    m_window.Tick();
    EXPECT_GT(m_port.m_nReads, nReads) << "the poll timer";

    // Nothing in the table is left out above. Setups sends nothing: its dialog is the extras'.
    for (const SEventEntry<CGeneratorDlg>& e : CGeneratorDlg::EventTable()) {
        // Just the click entries are matched against the rows; the sliders, the spin and the timer
        // rely on the direct checks above. A new clickable control without a row fails here.
        if (e.event != EEvent::kClicked || e.nControlId == res::IDC_OPTIONS ||
            e.nControlId == res::IDC_SETUPS) {
            continue;
        }
        // An entry covers a range of ids, and a last id of 0 means the single control nControlId.
        const int nLast = e.nLastControlId == 0 ? e.nControlId : e.nLastControlId;
        for (int nId = e.nControlId; nId <= nLast; ++nId) {
            const bool bCovered = std::any_of(cases.begin(), cases.end(),
                                              [&](const Case& c) { return c.nId == nId; });
            EXPECT_TRUE(bCovered) << nId;
        }
    }
}

TEST_F(OperationsTest, WindowEntriesAreTakenAndNothingElseIsBound) {
    long icon = 0;
    // The handler writes its answer, the icon's id, through the last field; the return value tells
    // whether an entry took the event.
    EXPECT_TRUE(m_dlg.OnEvent(SEvent{EEvent::kQueryDragIcon, 0, 0, 0, nullptr, &icon}));
    EXPECT_EQ(icon, res::IDR_MAINFRAME);
    EXPECT_TRUE(m_dlg.OnEvent(SEvent{EEvent::kPaint}));
    EXPECT_FALSE(m_dlg.OnEvent(SEvent{EEvent::kClicked, IDOK})) << "Exit is the base's OK";
    // This control and those below are bound for a different event, so an entry must match on
    // event kind and id together.
    EXPECT_FALSE(m_dlg.OnEvent(SEvent{EEvent::kClicked, res::IDC_FREQUENCY}));
    EXPECT_FALSE(m_dlg.OnEvent(SEvent{EEvent::kReleasedCapture, res::IDC_SAVE}));
    EXPECT_FALSE(m_dlg.OnEvent(SEvent{EEvent::kScrolled, res::IDC_SAVE}));
    EXPECT_FALSE(m_dlg.OnEvent(SEvent{EEvent::kSpin, res::IDC_SET, 0, 1}));
}

}  // namespace
