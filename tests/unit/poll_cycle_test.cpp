#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/panel_fixture.h"

namespace {

constexpr std::uint8_t kQuery = 0x3F;
constexpr std::uint8_t kAck = 0xD3;

class PollCycleTest : public PanelTest {
protected:
    // The user picks slot 3 and the generator answers the refresh: idle, on, slot 3 shown.
    void ShowSlotThree() {
        m_window.ClickRadio(res::IDC_MEMORY_FIRST + 2);
        Acknowledge();
        m_port.Queue(Record({0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0x00, 0x02}));
        m_window.Tick();
        Written();
        ASSERT_EQ(m_dlg.m_nWaitTicks, 0);
        ASSERT_EQ(m_dlg.m_nMemory, 2);
    }
};

// Ticks until the next status query; returns the ticks it took (0 when none within nMax).
int ticksUntilQuery(CFakeWindow& window, CFakePort& port, int nMax) {
    for (int i = 1; i <= nMax; ++i) {
        window.Tick();
        if (port.TakeWritten() == Bytes{kQuery}) return i;
    }
    return 0;
}

TEST_F(PollCycleTest, NotReadyReadsAndSendsNothing) {
    m_port.m_nDefaultState = IPort::kStateNoPort;
    Start();
    m_window.Tick(30);
    EXPECT_EQ(m_port.m_nReads, 0);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
}

TEST_F(PollCycleTest, FirstReadyTickDrainsAndAsksWithoutReadingForItself) {
    Start();
    m_window.Tick();
    EXPECT_EQ(m_port.m_nReads, 1) << "only the drain read";
    EXPECT_EQ(Written(), Bytes{kQuery});
    EXPECT_EQ(m_dlg.m_nWaitTicks, 10);
    EXPECT_EQ(m_dlg.m_nExpect, CGeneratorDlg::EExpect::kExpectRecord);
    EXPECT_EQ(m_dlg.m_nStatusLen, 0);
}

TEST_F(PollCycleTest, SilentGeneratorIsAskedEvery11TicksAndKeepsTheTemplateText) {
    Start();
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 1), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ticksUntilQuery(m_window, m_port, 20), 11);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
}

TEST_F(PollCycleTest, RecordSplitOverThreeReadsIsAppliedOnTheThird) {
    Start();
    m_window.Tick();
    const Bytes r = Record({0x03, 0xFF, 0xEC, 0x57, 0x80, 0xC0, 0x01, 0x02});
    m_port.Queue(Bytes(r.begin(), r.begin() + 4));
    m_port.Queue(Bytes(r.begin() + 4, r.begin() + 8));
    m_port.Queue(Bytes(r.begin() + 8, r.end()));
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
    EXPECT_EQ(m_window.Control(res::IDC_AMPLITUDE).nPos, 255 - 0xC0);
    EXPECT_EQ(m_dlg.m_nWaitTicks, 0);
    EXPECT_EQ(m_dlg.m_nOffsetLevel, 0x80);
    EXPECT_EQ(m_dlg.m_nAmplitudeLevel, 0xC0);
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
    EXPECT_EQ(ticksUntilQuery(m_window, m_port, 20), 11);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF");
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "1000");
    EXPECT_FALSE(Checked(1000));
}

TEST_F(PollCycleTest, RecordFollowedByASlotDigitIsAppliedAndTheDigitDropped) {
    Start();
    m_window.Tick();
    Written();
    Bytes r = Record({0x06, 0x41, 0x00, 0x68, 0x00, 0xFF, 0x00, 0x07});
    r.push_back('3');
    m_port.Queue(r);
    m_window.Tick();
    EXPECT_TRUE(Checked(1019)) << "slot 7 from the record, not 3 from the digit";
    EXPECT_TRUE(Checked(1006));
    EXPECT_EQ(Text(res::IDC_UNIT), "Bd");
    EXPECT_EQ(m_dlg.m_nSerialChar, 0x41);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "9615.38");
    EXPECT_TRUE(Written().empty());
}

TEST_F(PollCycleTest, StatusLengthNeverPassesTheRecordBufferWhateverArrives) {
    Start();
    m_window.Tick();
    for (int i = 0; i < 12; ++i) m_port.Queue(Bytes(950, 0x00));
    for (int i = 0; i < 12; ++i) {
        m_window.Tick();
        EXPECT_LE(m_dlg.m_nStatusLen, 20);
        EXPECT_GE(m_dlg.m_nWaitTicks, 0);
        EXPECT_LE(m_dlg.m_nWaitTicks, 10);
    }
}

TEST_F(PollCycleTest, AcknowledgementTimingCountsTenTicksAfterTheCommand) {
    for (bool bAckOnTenth : {true, false}) {
        CFakePort port;
        CFakeStore store;
        CGeneratorDlg dlg(port, store);
        CFakeWindow window(res::GeneratorTemplate());
        window.Start(dlg);
        dlg.ExpectAck();
        for (int i = 0; i < 9; ++i) port.Queue({});
        port.Queue(bAckOnTenth ? Bytes{kAck} : Bytes{});
        window.Tick(9);
        EXPECT_EQ(window.GetText(res::IDC_GENERATOR_STATUS), "OFF");
        window.Tick();
        EXPECT_EQ(window.GetText(res::IDC_GENERATOR_STATUS), bAckOnTenth ? "ON  " : "OFF ");
        EXPECT_EQ(dlg.m_nWaitTicks, 0);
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
    for (const Case& c : {Case{{0xD3, 0x35}, false}, Case{{0x35, 0xD3}, true}, Case{{0xD3}, true},
                          Case{{}, false}}) {
        m_dlg.ExpectAck();
        m_port.Queue(c.read);
        m_window.Tick();
        EXPECT_EQ(m_dlg.m_nWaitTicks == 0, c.bAck);
    }
}

TEST_F(PollCycleTest, RecordDuringAnAcknowledgementWaitEndsItAndIsNotApplied) {
    StartAnswering();
    m_dlg.ExpectAck();
    m_port.Queue(Record({0x04, 0x00, 0x16, 0xF0, 0x10, 0x10, 0x03, 0x05}));
    m_window.Tick();
    EXPECT_EQ(m_dlg.m_nWaitTicks, 0);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "ON  ");
    EXPECT_FALSE(Checked(1004));
    EXPECT_FALSE(Checked(1017));
}

TEST_F(PollCycleTest, CommandDuringARecordWaitAbandonsTheRecord) {
    Start();
    m_window.Tick();
    m_port.Queue(Bytes{0xD2, 0x01, 0x00, 0x1D});
    m_window.Tick();
    m_dlg.ExpectAck();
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
    for (const Case& c :
         {Case{{'5'}, 5}, Case{{'8'}, -1}, Case{{'5', 'A'}, -1}, Case{{'A', '0'}, 0}}) {
        ShowSlotThree();
        m_port.Queue(c.read);
        m_window.Tick();
        if (c.nSlot < 0) {
            EXPECT_EQ(m_dlg.m_nMemory, 2);
            EXPECT_TRUE(Written().empty());
        } else {
            EXPECT_EQ(m_dlg.m_nMemory, c.nSlot);
            EXPECT_TRUE(Checked(res::IDC_MEMORY_FIRST + c.nSlot));
            EXPECT_EQ(Written(), Bytes{kQuery});
            EXPECT_EQ(m_dlg.m_nExpect, CGeneratorDlg::EExpect::kExpectRecord);
        }
    }
    ShowSlotThree();
    m_window.ClickRadio(res::IDC_FILTER_FIRST);  // waits for its acknowledgement
    m_port.Queue({'5'});
    m_window.Tick();
    EXPECT_EQ(m_dlg.m_nMemory, 2) << "a digit during a wait is no report";
}

TEST_F(PollCycleTest, RecordWithWaveCode6ShowsBdAndTakesTheSerialCharacter) {
    Start();
    m_window.Tick();
    m_port.Queue(Record({0x06, 0x5A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}));
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_UNIT), "Bd");
    EXPECT_EQ(m_dlg.m_nSerialChar, 0x5A);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "125000");
}

TEST_F(PollCycleTest, InfiniteDecodedRateIsShownAndBroughtBackByTheNextSend) {
    StartAnswering();
    m_dlg.ExpectAck();
    m_dlg.RequestStatus();
    Written();
    m_port.Queue(Record({0x06, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    m_window.Tick();
    EXPECT_TRUE(std::isinf(m_dlg.m_dFrequency));
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "inf");
    m_window.ClickRadio(1006);
    EXPECT_EQ(m_dlg.m_dEditFrequency, 115200.0);
    EXPECT_EQ(Text(res::IDC_FREQUENCY), "115200");
    EXPECT_EQ(Written(), (Bytes{0x36, 0x53, 0x41, 0x00, 0x08}));
}

TEST_F(PollCycleTest, RefreshAfterAckSurvivesATimedOutMemorySelect) {
    StartAnswering();
    m_window.ClickRadio(1014);
    EXPECT_EQ(Written(), Bytes{0x72});
    m_window.Tick(10);
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ");
    EXPECT_TRUE(m_dlg.m_bRefreshAfterAck);
    m_window.Tick();  // idle and off: asks
    m_port.Queue(Record());
    m_window.Tick();
    Written();
    m_window.ClickRadio(1010);
    EXPECT_EQ(Written(), (Bytes{0x46, 0x02}));
    m_port.Queue({kAck});
    m_window.Tick();
    EXPECT_EQ(Written(), Bytes{kQuery});
    EXPECT_FALSE(m_dlg.m_bRefreshAfterAck);
}

TEST_F(PollCycleTest, LostDeviceShowsNotReadyAtOnceAndIsFoundAgain) {
    StartAnswering();
    m_port.m_nState = IPort::kStateNoPort;
    m_port.m_strReason = "Device lost: /dev/ttyUSB0";
    m_window.Tick();
    EXPECT_EQ(Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_EQ(m_window.Control(res::IDC_PORT_STATUS).toolTip, "Device lost: /dev/ttyUSB0");
    EXPECT_EQ(Text(res::IDC_GENERATOR_STATUS), "OFF ");
    EXPECT_FALSE(m_dlg.m_bReady);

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

}  // namespace
