// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/panel_fixture.h"

namespace {

// Runs the panel dialog against a fake window, port and store, and checks what each timer tick
// reads, sends and shows. A test queues the bytes that coming reads return, ticks the window, then
// compares the bytes written, the control texts and the session's wait and state. Two kinds of
// wait recur: one for a status record after a query, one for an acknowledgement after a command,
// and both run out on the tenth tick. Order matters throughout: answers are queued before the tick
// that is to read them, and taking the written bytes clears them for the next check.
constexpr std::uint8_t kQuery = 0x3F;
// A status record ends in this same byte, which is why a whole record can pass for an
// acknowledgement in the tests below.
constexpr std::uint8_t kAck = 0xD3;

class PollCycleTest : public PanelTest {
protected:
    // The user picks slot 3 and the generator answers the refresh: idle, on, slot 3 shown.
    void ShowSlotThree() {
        // Radios count from the group's first id, so slot 3 on the panel is index 2 in the state,
        // in the record's last payload byte and here.
        m_window.ClickRadio(res::IDC_MEMORY_FIRST + 2);
        Acknowledge();
        m_port.Queue(Record({0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x02}));
        m_window.Tick();
        // The bytes sent so far are thrown away, so a later Written() in the test sees only what
        // came after this setup.
        Written();
        // Slot reports are taken only with no wait running, so the helper proves the session idle
        // before a test relies on it. A fatal assertion leaves this helper only; the calling test
        // body goes on.
        ASSERT_EQ(m_dlg.Session().Wait().nTicks, 0);
        ASSERT_EQ(m_dlg.Session().State().nMemory, 2);
    }
};

// Ticks until the next status query; returns the ticks it took (0 when none within nMax).
int ticksUntilQuery(CFakeWindow& window, CFakePort& port, int nMax) {
    // Each tick's output is taken and compared as a whole: a tick that sends something else, or a
    // query together with other bytes, does not count, and its bytes are gone for the caller.
    for (int i = 1; i <= nMax; ++i) {
        window.Tick();
        if (port.TakeWritten() == Bytes{kQuery}) return i;
    }
    return 0;
}

TEST_F(PollCycleTest, NotReadyReadsAndSendsNothing) {
    // Set before Start(), because the port is opened there and takes this state.
    m_port.m_nDefaultState = IPort::kStateNoPort;
    Start();
    m_window.Tick(30);
    EXPECT_EQ(m_port.m_nReads, 0);
    EXPECT_TRUE(Written().empty());
    // The template's text has no trailing space, while the session writes "OFF " or "ON  ". Plain
    // "OFF" therefore proves that no status has been shown yet.
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
}

TEST_F(PollCycleTest, FirstReadyTickDrainsAndAsksWithoutReadingForItself) {
    Start();
    m_window.Tick();
    EXPECT_EQ(m_port.m_nReads, 1) << "only the drain read";
    EXPECT_EQ(Written(), Bytes{kQuery});
    // The query tick itself uses up none of the wait: all ten ticks are still to come.
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 10);
    EXPECT_EQ(m_dlg.Session().Wait().eExpect, EExpect::kRecord);
    EXPECT_EQ(m_dlg.Session().Wait().nRecordBytes, 0);
}

TEST_F(PollCycleTest, SilentGeneratorIsAskedEvery11TicksAndKeepsTheTemplateText) {
    Start();
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 1), 1);
    // Ten ticks use up the wait and the tick after them asks again: a query on tick 1, ticks 2 to
    // 11 waiting, the next query on tick 12.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ticksUntilQuery(m_window, m_port, 20), 11);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
}

TEST_F(PollCycleTest, RecordSplitOverThreeReadsIsAppliedOnTheThird) {
    Start();
    m_window.Tick();
    // Eight payload bytes and three framing bytes make 11, cut below into 4, 4 and 3. The word
    // 0xFFEC57 is -5033 in 24 bits, and the panel shows its size as 999.967 Hz without the sign.
    const Bytes r = Record({0x03, 0xFF, 0xEC, 0x57, 0x80, 0xC0, 0x01, 0x02});
    m_port.Queue(Bytes(r.begin(), r.begin() + 4));
    m_port.Queue(Bytes(r.begin() + 4, r.begin() + 8));
    m_port.Queue(Bytes(r.begin() + 8, r.end()));
    // One queued chunk is read per tick, so 8 of the 11 bytes are in by now and nothing may show
    // yet.
    m_window.Tick(2);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
    EXPECT_FALSE(Checked(1003));
    m_window.Tick();

    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    EXPECT_TRUE(Checked(1003)) << "Saw inv.: wave code 3 with bit 7 of byte 2 set";
    EXPECT_TRUE(Checked(1009)) << "filter 100 kHz";
    EXPECT_TRUE(Checked(1014)) << "memory slot 2, radio 3";
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "999.967");
    EXPECT_EQ(Text(res::IDC_UNIT), "Hz");
    EXPECT_EQ(Text(res::IDC_OFFSET_TEXT), "-2.41");
    EXPECT_EQ(Text(res::IDC_AMPLITUDE_TEXT), "3.62");
    EXPECT_EQ(m_window.Control(res::IDC_OFFSET).nPos, 0x80);
    // The amplitude slider runs upside down: level 192 stands at position 255 - 192 = 63. The
    // offset slider holds its level directly.
    EXPECT_EQ(m_window.Control(res::IDC_AMPLITUDE).nPos, 255 - 0xC0);
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 0);
    EXPECT_EQ(m_dlg.Session().State().nOffsetLevel, 0x80);
    EXPECT_EQ(m_dlg.Session().State().nAmplitudeLevel, 0xC0);
}

TEST_F(PollCycleTest, StrayByteAheadSpoilsTheRecordAndTheWaitRunsOut) {
    Start();
    m_window.Tick();
    Written();
    Bytes spoilt{0x35};
    const Bytes r = Record();
    spoilt.insert(spoilt.end(), r.begin(), r.end());
    m_port.Queue(spoilt);
    m_port.Queue(r);  // a good record later in the same wait is refused too
    // Neither the spoilt nor the good record shortens the wait, so the next query comes after the
    // same 11 ticks as with a silent generator.
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 20), 11);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1000");
    EXPECT_FALSE(Checked(1000));
}

TEST_F(PollCycleTest, RecordFollowedByASlotDigitIsAppliedAndTheDigitDropped) {
    Start();
    m_window.Tick();
    Written();
    // Bytes 3 and 4 hold a bit time of 0x0068 = 104 us, shown as 1000000 / 104 = 9615.38 Bd.
    Bytes r = Record({0x06, 0x41, 0x00, 0x68, 0x00, 0xFF, 0x00, 0x07});
    // The digit makes the read 12 bytes long. Extra bytes behind a complete record do no harm,
    // unlike the stray byte ahead of it in the test above.
    r.push_back('3');
    m_port.Queue(r);
    m_window.Tick();
    EXPECT_TRUE(Checked(1019)) << "slot 7 from the record, not 3 from the digit";
    EXPECT_TRUE(Checked(1006));
    EXPECT_EQ(Text(res::IDC_UNIT), "Bd");
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 0x41);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "9615.38");
    // A digit taken as a slot report would have sent a query.
    EXPECT_TRUE(Written().empty());
}

TEST_F(PollCycleTest, StatusLengthNeverPassesTheRecordBufferWhateverArrives) {
    Start();
    m_window.Tick();
    for (int i = 0; i < 12; ++i) m_port.Queue(Bytes(950, 0x00));
    // Twelve ticks cover the whole wait, the query after it and the first read of the next wait,
    // so the limits are checked across the restart as well.
    for (int i = 0; i < 12; ++i) {
        m_window.Tick();
        EXPECT_LE(m_dlg.Session().Wait().nRecordBytes, 20);
        EXPECT_GE(m_dlg.Session().Wait().nTicks, 0);
        EXPECT_LE(m_dlg.Session().Wait().nTicks, 10);
    }
}

TEST_F(PollCycleTest, AcknowledgementTimingCountsTenTicksAfterTheCommand) {
    for (bool bAckOnTenth : {true, false}) {
        // Each case gets its own port, store, dialog and window, so the second run starts with the
        // template text and no wait left over from the first.
        CFakePort port;
        CFakeStore store;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        window.ClickRadio(res::IDC_FILTER_FIRST);  // a command that waits for its answer
        port.TakeWritten();
        // Each queued entry answers one read, so nine empty ones put the acknowledgement exactly
        // on the tenth tick, the last one that still accepts it.
        for (int i = 0; i < 9; ++i) port.Queue({});
        port.Queue(bAckOnTenth ? Bytes{kAck} : Bytes{});
        window.Tick(9);
        EXPECT_EQ(window.GetText(res::IDC_GENERATOR_STATUS), "OFF");
        window.Tick();
        EXPECT_EQ(window.GetText(res::IDC_GENERATOR_STATUS), bAckOnTenth ? "ON  " : "OFF ");
        EXPECT_EQ(dlg.Session().Wait().nTicks, 0);
        // The tick that ends the wait sends nothing, even on a timeout. The query follows one tick
        // later, and only when the generator counts as off.
        EXPECT_TRUE(port.TakeWritten().empty());
        window.Tick();
        EXPECT_EQ(port.TakeWritten(), bAckOnTenth ? Bytes{} : Bytes{kQuery});
    }
}

TEST_F(PollCycleTest, OnlyTheLastByteOfAReadCountsAsTheAcknowledgement) {
    StartAnswering();
    struct Case {
        Bytes read;
        bool bAck;
    };
    // In {0xD3, 0x35} the acknowledgement is there but not last, so the wait goes on; in {0x35,
    // 0xD3} it is last and ends the wait.
    for (const Case& c : {Case{{0xD3, 0x35}, false}, Case{{0x35, 0xD3}, true}, Case{{0xD3}, true},
                          Case{{}, false}}) {
        // Armed anew for each case, because an accepted acknowledgement ends the wait and a
        // refused one leaves it partly used.
        ArmAckWait();
        m_port.Queue(c.read);
        m_window.Tick();
        EXPECT_EQ(m_dlg.Session().Wait().nTicks == 0, c.bAck);
    }
}

TEST_F(PollCycleTest, RecordDuringAnAcknowledgementWaitEndsItAndIsNotApplied) {
    StartAnswering();
    ArmAckWait();
    // Wave code 4, slot 5: values whose radios, 1004 and 1017, would be checked if the record were
    // applied. Its closing 0xD3 is what ends the wait.
    m_port.Queue(Record({0x04, 0x00, 0x16, 0xF0, 0x10, 0x10, 0x03, 0x05}));
    m_window.Tick();
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, 0);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    EXPECT_FALSE(Checked(1004));
    EXPECT_FALSE(Checked(1017));
}

TEST_F(PollCycleTest, CommandDuringARecordWaitAbandonsTheRecord) {
    Start();
    m_window.Tick();
    // The first 4 bytes of a record; the 7 queued after the command would complete it to 11. The
    // command has to drop them, or the two halves would join into a valid record.
    m_port.Queue(Bytes{0xD2, 0x01, 0x00, 0x1D});
    m_window.Tick();
    ArmAckWait();
    m_port.Queue(Bytes{0x7D, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xD3});
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ") << "the tail ends in 0xD3: an ack";
    EXPECT_FALSE(Checked(1000));
}

TEST_F(PollCycleTest, SlotReportsAreTakenOnlyWhenIdleWithTheGeneratorOn) {
    StartAnswering();
    struct Case {
        Bytes read;
        int nSlot;  // -1: not a report
    };
    // Only the last byte is looked at: {'5', 'A'} ends in a letter and is no report, {'A', '0'}
    // reports slot 0. '8' lies just past the highest slot digit.
    for (const Case& c :
         {Case{{'5'}, 5}, Case{{'8'}, -1}, Case{{'5', 'A'}, -1}, Case{{'A', '0'}, 0}}) {
        // Puts slot 3 back before each case. A report in the case before leaves a record wait
        // running, and the radio command in here takes its place.
        ShowSlotThree();
        m_port.Queue(c.read);
        m_window.Tick();
        if (c.nSlot < 0) {
            EXPECT_EQ(m_dlg.Session().State().nMemory, 2);
            EXPECT_TRUE(Written().empty());
        } else {
            EXPECT_EQ(m_dlg.Session().State().nMemory, c.nSlot);
            EXPECT_TRUE(Checked(res::IDC_MEMORY_FIRST + c.nSlot));
            // The report names only the slot, so the session asks for a record to learn the slot's
            // other settings.
            EXPECT_EQ(Written(), Bytes{kQuery});
            EXPECT_EQ(m_dlg.Session().Wait().eExpect, EExpect::kRecord);
        }
    }
    ShowSlotThree();
    m_window.ClickRadio(res::IDC_FILTER_FIRST);  // waits for its acknowledgement
    m_port.Queue({'5'});
    m_window.Tick();
    EXPECT_EQ(m_dlg.Session().State().nMemory, 2) << "a digit during a wait is no report";
}

TEST_F(PollCycleTest, RecordWithWaveCode6ShowsBdAndTakesTheSerialCharacter) {
    Start();
    m_window.Tick();
    m_port.Queue(Record({0x06, 0x5A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}));
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_UNIT), "Bd");
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 0x5A);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "125000");
}

TEST_F(PollCycleTest, InfiniteDecodedRateIsShownAndBroughtBackByTheNextSend) {
    StartAnswering();
    m_dlg.Session().RequestStatus();
    Written();
    // A bit time of 0 us makes the decoded rate 1000000 / 0, which is infinite in floating point.
    m_port.Queue(Record({0x06, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    m_window.Tick();
    EXPECT_TRUE(std::isinf(m_dlg.Session().State().dFrequency));
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "inf");
    m_window.ClickRadio(1006);
    // The infinite rate is first held to 115200 Bd. 1000000 / 115200 is 8.68 us, sent as whole 8
    // us, and 8 us reads back as 125000 Bd.
    EXPECT_EQ(m_dlg.Session().State().dShown, 125000.0) << "115200 Bd goes out as 8 us";
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "125000");
    EXPECT_EQ(Written(), (Bytes{0x36, 0x53, 0x41, 0x00, 0x08}));
}

TEST_F(PollCycleTest, RefreshAfterAckSurvivesATimedOutMemorySelect) {
    StartAnswering();
    m_window.ClickRadio(1014);
    EXPECT_EQ(Written(), Bytes{0x72});
    m_window.Tick(10);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ");
    // Selecting a slot asks for a record once acknowledged. The timeout leaves that request
    // standing, to be met by the next acknowledgement, whichever command it answers.
    EXPECT_TRUE(m_dlg.Session().Wait().bRecordAfterAck);
    m_window.Tick();  // idle and off: asks
    m_port.Queue(Record());
    m_window.Tick();
    Written();
    m_window.ClickRadio(1010);
    EXPECT_EQ(Written(), (Bytes{0x46, 0x02}));
    m_port.Queue({kAck});
    m_window.Tick();
    // A filter command alone causes no query after its acknowledgement; this one comes from the
    // request left by the slot select, which is used up here.
    EXPECT_EQ(Written(), Bytes{kQuery});
    EXPECT_FALSE(m_dlg.Session().Wait().bRecordAfterAck);
}

// While the generator counts as on and nothing else goes on, it is asked every keep-alive
// period; no record in the wait means it is off, and the off cycle asks from then on.
TEST_F(PollCycleTest, KeepAliveAsksWhileOnAndAnUnansweredOneMeansOff) {
    StartAnswering();
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 40), 20);
    m_port.Queue(Record());
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 40), 20) << "counted from the last answer";

    // A spoilt record is no answer either.
    Bytes spoilt = Record();
    // Index 9 is the 0x0A of the framing, so the record has its full length but is not valid.
    spoilt[9] = 0x00;
    m_port.Queue(spoilt);
    m_window.Tick(9);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ") << "the tenth tick of the wait";
    EXPECT_FALSE(m_dlg.Session().State().bGeneratorOn);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 1), 1) << "the off cycle asks at once";
    m_port.Queue(Record());
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
}

TEST_F(PollCycleTest, KeepAliveFollowsItsSettingAndACommandPutsItOff) {
    struct Case {
        int nStoredMs;  // -2: not stored
        int nTicks;     // until the keep-alive; 0: none within 200 ticks
    };
    // A tick is 100 ms: 5000 ms gives 50 ticks, and 150 ms, a tick and a half, gives 2. 0 switches
    // the keep-alive off. -1 and 3600001 are out of range and fall back to the 20 ticks used when
    // nothing is stored.
    const Case cases[] = {{-2, 20}, {0, 0}, {150, 2}, {5000, 50}, {-1, 20}, {3600001, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStoredMs);
        CFakePort port;
        CFakeStore store;
        if (c.nStoredMs != -2) store.m_ints[{"Kolvane", "KeepAliveMs"}] = c.nStoredMs;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        window.Tick();
        port.Queue(Record());
        window.Tick();
        port.TakeWritten();
        EXPECT_EQ(ticksUntilQuery(window, port, 200), c.nTicks);
    }

    // An acknowledgement wait started in the middle of the period starts it again.
    StartAnswering();
    // 15 of the 20 ticks are gone. If the command did not restart the period, the query would come
    // about 4 ticks after the acknowledgement instead of 20.
    m_window.Tick(15);
    m_window.ClickRadio(1009);
    EXPECT_EQ(Written(), (Bytes{0x46, 0x01}));
    m_port.Queue({kAck});
    m_window.Tick();
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 40), 20);
}

// A record is applied to the whole panel except to a control that the user is in the middle
// of changing: that one keeps what the user has, while its member takes the generator's value.
TEST_F(PollCycleTest, RecordLeavesTheControlTheUserIsChanging) {
    // Square, offset level 64, amplitude level 200, filter 2, slot 3. Level 200 gives the slider
    // position 255 - 200 = 55 used in the table.
    const Bytes record = Record({0x04, 0x00, 0x16, 0xF0, 0x40, 0xC8, 0x02, 0x03});
    struct Case {
        int nChanging;
        const char* frequency;
        int nAmplitudePos, nOffsetPos;
        const char* amplitude;
    };
    // The amplitude label goes with its slider: while the slider is being changed, both keep their
    // old contents, position 10 and "0.00".
    const Case cases[] = {
        {0, "999.996", 55, 64, "3.78"},
        {res::IDC_FREQUENCY, "5000", 55, 64, "3.78"},
        {res::IDC_AMPLITUDE, "999.996", 10, 64, "0.00"},
        {res::IDC_OFFSET, "999.996", 55, 200, "3.78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nChanging);
        CFakePort port;
        CFakeStore store;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        // Each control starts away from the record's value, so a kept control can be told from an
        // updated one.
        window.Type(res::IDC_FREQUENCY, "5000");
        window.Control(res::IDC_AMPLITUDE).nPos = 10;
        window.Control(res::IDC_OFFSET).nPos = 200;
        if (c.nChanging != 0) window.m_changing.insert(c.nChanging);
        window.Tick();
        port.Queue(record);
        window.Tick();
        EXPECT_EQ(window.GetText(res::IDC_GENERATOR_STATUS), "ON  ");
        EXPECT_TRUE(window.GetCheck(1004));
        EXPECT_TRUE(window.GetCheck(1010));
        EXPECT_TRUE(window.GetCheck(1015));
        EXPECT_EQ(window.GetText(res::IDC_FREQUENCY), c.frequency);
        EXPECT_EQ(window.Control(res::IDC_AMPLITUDE).nPos, c.nAmplitudePos);
        EXPECT_EQ(window.Control(res::IDC_OFFSET).nPos, c.nOffsetPos);
        EXPECT_EQ(window.GetText(res::IDC_AMPLITUDE_TEXT), c.amplitude);
        // The state takes the record's values in every case, also for the control that was left
        // alone on the panel.
        EXPECT_EQ(dlg.Session().State().dShown, 999.996);
        EXPECT_EQ(dlg.Session().State().nAmplitudeLevel, 200);
        EXPECT_EQ(dlg.Session().State().nOffsetLevel, 64);
    }
}

// A port that is not there at the start, or that is held, is looked for as a lost one is.
TEST_F(PollCycleTest, PortNotReadyAtTheStartIsLookedForAgainQuietly) {
    m_port.m_nDefaultState = IPort::kStateNoPort;
    m_port.m_strReason = "/dev/ttyUSB0 is held by another program.";
    Start();
    m_window.Tick(30);
    EXPECT_EQ(m_port.m_opens, (std::vector<int>{1, 1, 1, 1})) << "the start, then once a second";
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_port.m_nReads, 0);

    m_port.m_nDefaultState = IPort::kStateReady;
    // The next attempt falls within these ten ticks and finds the port ready; the query goes out
    // on the tick after it.
    m_window.Tick(10);
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
    EXPECT_EQ(m_window.Control(res::IDC_PORT_STATUS).toolTip, "");
    m_window.Tick();
    EXPECT_EQ(Written(), Bytes{kQuery});
    m_port.Queue(Record());
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    EXPECT_TRUE(m_window.m_messages.empty());
}

// A device that opened but took no line settings has shown its warning: it is not reopened
// every second, which would warn every second.
TEST_F(PollCycleTest, PortThatRefusedItsSettingsIsNotReopenedByTheTick) {
    // Only a missing or held port is retried; this state stops the search after the one attempt
    // made at the start.
    m_port.m_nDefaultState = IPort::kStateNotConfigured;
    Start();
    m_window.Tick(30);
    EXPECT_EQ(m_port.m_opens, std::vector<int>{1});
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
}

TEST_F(PollCycleTest, LostDeviceShowsNotReadyAtOnceAndIsFoundAgain) {
    StartAnswering();
    // Changes the state of the port already open, as when a device is unplugged. The default state
    // set further down decides how the attempts to reopen it end.
    m_port.m_nState = IPort::kStateNoPort;
    m_port.m_strReason = "Device lost: /dev/ttyUSB0";
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_EQ(m_window.Control(res::IDC_PORT_STATUS).toolTip, "Device lost: /dev/ttyUSB0");
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ");
    EXPECT_FALSE(m_dlg.Session().State().bReady);

    m_port.m_nDefaultState = IPort::kStateNoPort;
    m_port.m_opens.clear();
    m_window.Tick(30);
    EXPECT_EQ(m_port.m_opens, (std::vector<int>{1, 1, 1})) << "about once a second";
    EXPECT_TRUE(Written().empty());

    m_port.m_nDefaultState = IPort::kStateReady;
    m_window.Tick(10);
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Ready...");
    m_window.Tick();
    EXPECT_EQ(Written(), Bytes{kQuery});
    EXPECT_EQ(m_store.m_nWrites, 0);
    EXPECT_TRUE(m_window.m_messages.empty());
}

// Another front end on the panel's session: its commands wait for the panel's, and what it
// changes shows on the panel as the panel's own changes do.
TEST_F(PollCycleTest, AnotherCallersOperationsWaitTheirTurnAndShowOnThePanel) {
    StartAnswering();
    // The number returned is passed with each operation, so the session can tell this caller from
    // the panel.
    const int nCtl = m_dlg.Session().AddCaller();
    m_window.ClickRadio(res::IDC_FILTER_FIRST + 2);
    EXPECT_EQ(Written(), (Bytes{0x46, 0x02}));
    m_dlg.Session().SetAmplitude(53, nCtl);
    m_dlg.Session().SelectMemory(4, nCtl);
    EXPECT_TRUE(Written().empty()) << "the panel's command waits for its answer alone";
    // One acknowledgement releases one waiting operation: the amplitude goes out now, and the slot
    // select only after the amplitude's own answer.
    Acknowledge();
    EXPECT_EQ(Written(), (Bytes{0x56, 53}));
    EXPECT_EQ(Text(res::IDC_AMPLITUDE_TEXT), "1.00");
    // 255 - 53 = 202: the other caller's level goes through the same reversed slider scale.
    EXPECT_EQ(m_window.Control(res::IDC_AMPLITUDE).nPos, 202);
    Acknowledge();
    EXPECT_EQ(Written(), Bytes{0x74});
    EXPECT_TRUE(Checked(res::IDC_MEMORY_FIRST + 4));
    EXPECT_TRUE(Checked(res::IDC_FILTER_FIRST + 2));
}

}  // namespace
