// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/port_names.h"
#include "session/generator_session.h"
#include "tests/support/fake_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Ticket = CGeneratorSession::Ticket;
// The same value also ends kRecord below, so a lone 0xD3 answers a command while a 0xD3 after the
// record's other bytes belongs to the record.
constexpr std::uint8_t kAck = 0xD3;

// Sinus, word 7549 (999.901 Hz), amplitude 175, filter 2, memory 3.
const Bytes kRecord{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0xAF, 0x02, 0x03, 0x0A, 0xD3};

// A session on the fake port, started with the generator answering and nothing pending.
class SessionTest : public ::testing::Test {
protected:
    // m_port has to stay declared above m_session, because members are constructed in that order
    // and the session is handed the port here. The sink logs one mask for each report of changes.
    SessionTest() : m_session(m_port, [](int nPort) { return PortDeviceName(nPort, ""); }) {
        m_session.SetChangeSink([this](unsigned nChanges) { m_changes.push_back(nChanges); });
    }
    // The first tick writes "?" and the second reads the queued record, which turns the generator
    // on. Bytes and changes of this start are then dropped, so a test sees just what it causes
    // itself.
    void StartAnswering() {
        m_session.OpenPort(1);
        m_session.Tick();  // "?"
        m_port.Queue(kRecord);
        m_session.Tick();
        ASSERT_TRUE(m_session.State().bGeneratorOn);
        m_port.TakeWritten();
        m_changes.clear();
    }
    // Plays one poll of the timer with these bytes waiting. Empty bytes stand for a read that
    // finds nothing, which is different from having an answer.
    void TickWith(Bytes bytes) {
        m_port.Queue(std::move(bytes));
        m_session.Tick();
    }
    ECompletion End(Ticket ticket) const { return m_session.Completion(ticket); }

    CFakePort m_port;
    CGeneratorSession m_session;
    std::vector<unsigned> m_changes;
};

TEST_F(SessionTest, RecordSplitOverReadsAndLateIsApplied) {
    m_session.OpenPort(1);
    m_session.Tick();
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
    // The cut after four bytes falls inside the word: 0x1D arrives in this read and 0x7D two ticks
    // later. Only a session that keeps the first half can form 0x1D7D, which is 7549.
    TickWith({kRecord.begin(), kRecord.begin() + 4});
    TickWith({});  // a read with nothing between the halves
    EXPECT_FALSE(m_session.State().bKnown);
    TickWith({kRecord.begin() + 4, kRecord.end()});
    const SSessionState& s = m_session.State();
    EXPECT_TRUE(s.bKnown);
    EXPECT_TRUE(s.bGeneratorOn);
    EXPECT_EQ(s.nAmplitudeLevel, 0xAF);
    EXPECT_EQ(s.nFilter, 2);
    EXPECT_EQ(s.nMemory, 3);
    EXPECT_EQ(s.nWord, 7549);
    // Applying the record also ends the wait that "?" began; a count left running would later
    // declare the generator silent.
    EXPECT_EQ(m_session.Wait().nTicks, 0);
    ASSERT_FALSE(m_changes.empty());
    EXPECT_NE(m_changes.back() & kChangeRecord, 0u);
}

// The panel's timer starts before the port is opened, and a warning of the open runs the event
// loop while the device is open underneath: those ticks must not touch the port.
TEST_F(SessionTest, TicksBeforeOpenPortReturnsLeaveThePortAlone) {
    // Setting the state by hand makes the device look ready without the session having opened it,
    // so readiness alone must not start any reading or asking. The first "?" comes with the tick
    // after OpenPort.
    m_port.m_nState = IPort::kStateReady;
    for (int i = 0; i < 20; ++i) m_session.Tick();
    EXPECT_TRUE(m_port.m_opens.empty());
    EXPECT_EQ(m_port.m_nReads, 0);
    EXPECT_EQ(m_port.m_nWrites, 0);
    m_session.OpenPort(1);
    m_session.Tick();
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
}

// The panel reads the record at the buffer's start; the other policy passes over stray bytes.
TEST_F(SessionTest, StrayBytesAheadOfTheRecordByPolicy) {
    for (const ERecordPolicy ePolicy :
         {ERecordPolicy::kAtBufferStart, ERecordPolicy::kSkipStrayBytes}) {
        // Each policy gets its own port and session, since bKnown stays true once a record has
        // been applied.
        CFakePort port;
        CGeneratorSession session(port, [](int nPort) { return PortDeviceName(nPort, ""); });
        session.SetRecordPolicy(ePolicy);
        session.OpenPort(1);
        const Ticket status = session.RequestStatus();
        // Two bytes stand ahead of the record's 0xD2. Read at the buffer's start they hide the
        // record, so the request stays pending; with skipping the record is found and applied. The
        // leading acknowledgement does not complete a status request in either case.
        Bytes reply{kAck, 0x35};
        reply.insert(reply.end(), kRecord.begin(), kRecord.end());
        port.Queue(reply);
        session.Tick();
        const bool bSkips = ePolicy == ERecordPolicy::kSkipStrayBytes;
        EXPECT_EQ(session.State().bKnown, bSkips);
        EXPECT_EQ(session.Completion(status),
                  bSkips ? ECompletion::kRecordApplied : ECompletion::kPending);
    }
}

// Two callers besides the panel: neither's bytes go out inside the other's command, each ends
// on its own acknowledgement, in the order they were asked.
TEST_F(SessionTest, TwoCallersInterleavedEachCompleteOnTheirOwnAcknowledgement) {
    StartAnswering();
    // Collects the endings in the order the callbacks run, with 1 for nCtl and 2 for nScpi, so
    // that both the order and the caller told can be compared at the end.
    std::vector<std::pair<int, Ticket>> ends;
    const int nCtl = m_session.AddCaller([&](Ticket t, ECompletion) { ends.push_back({1, t}); });
    const int nScpi = m_session.AddCaller([&](Ticket t, ECompletion) { ends.push_back({2, t}); });
    // The first request goes out at once as 'V' 0x40; the other two are queued, and nQueued counts
    // them without the one in flight. Each later acknowledgement ends one ticket and sends the
    // next command within the same tick.
    const Ticket amplitude = m_session.SetAmplitude(0x40, nCtl);
    const Ticket filter = m_session.SetFilter(1, nScpi);
    const Ticket offset = m_session.SetOffset(0x10, nCtl);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x56, 0x40})) << "only the first is out";
    EXPECT_EQ(m_session.Wait().nQueued, 2u);
    TickWith({});
    EXPECT_TRUE(m_port.TakeWritten().empty()) << "the next waits for the answer";
    TickWith({kAck});
    EXPECT_EQ(End(amplitude), ECompletion::kAcknowledged);
    EXPECT_EQ(End(filter), ECompletion::kPending);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x46, 0x01}));
    TickWith({kAck});
    EXPECT_EQ(End(filter), ECompletion::kAcknowledged);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x4F, 0x10}));
    TickWith({kAck});
    EXPECT_EQ(End(offset), ECompletion::kAcknowledged);
    EXPECT_EQ(ends,
              (std::vector<std::pair<int, Ticket>>{{1, amplitude}, {2, filter}, {1, offset}}));
    const SSessionState& s = m_session.State();
    EXPECT_EQ(s.nAmplitudeLevel, 0x40);
    EXPECT_EQ(s.nOffsetLevel, 0x10);
    EXPECT_EQ(s.nFilter, 1);
}

// A panel click replaces the panel's own wait, not another caller's: it waits for that one.
TEST_F(SessionTest, PanelClickReplacesOnlyThePanelsWait) {
    StartAnswering();
    // Without a caller argument the request is the panel's own. Both filter commands are written
    // at once, so being replaced ends the first ticket but does not take back its bytes; the
    // single acknowledgement then counts for the second.
    const Ticket first = m_session.SetFilter(0);
    const Ticket second = m_session.SetFilter(3);
    EXPECT_EQ(End(first), ECompletion::kReplaced);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x46, 0x00, 0x46, 0x03}));
    TickWith({kAck});
    EXPECT_EQ(End(second), ECompletion::kAcknowledged);

    const int nCtl = m_session.AddCaller();
    const Ticket foreign = m_session.SetAmplitude(0x22, nCtl);
    // With another caller's amplitude in flight the same click is queued instead, and it is sent
    // by the tick that reads that caller's acknowledgement.
    const Ticket click = m_session.SetFilter(1);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x56, 0x22})) << "the click does not cut in";
    TickWith({kAck});
    EXPECT_EQ(End(foreign), ECompletion::kAcknowledged);
    EXPECT_EQ(End(click), ECompletion::kPending);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x46, 0x01}));
    TickWith({kAck});
    EXPECT_EQ(End(click), ECompletion::kAcknowledged);
}

TEST_F(SessionTest, UnansweredOperationEndsAfterItsWaitAndTheNextGoesOut) {
    StartAnswering();
    const int nCtl = m_session.AddCaller();
    const Ticket lost = m_session.SetFilter(2, nCtl);
    const Ticket next = m_session.SelectMemory(5, nCtl);
    m_port.TakeWritten();
    // The wait starts when the command is written, so one tick fewer than kWaitTicks must leave it
    // pending. The next tick ends it, marks the generator off and sends the queued select, all in
    // one go.
    for (int i = 0; i < CGeneratorSession::kWaitTicks - 1; ++i) m_session.Tick();
    EXPECT_EQ(End(lost), ECompletion::kPending);
    m_session.Tick();
    EXPECT_EQ(End(lost), ECompletion::kNoAnswer);
    EXPECT_FALSE(m_session.State().bGeneratorOn);
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x75});
    TickWith({kAck});  // the select's acknowledgement, then the slot's record
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
    EXPECT_EQ(End(next), ECompletion::kPending);
    // A select needs two answers: its acknowledgement makes the session send "?", and the record
    // then completes the ticket. This record names memory 3 although 5 was selected, so completion
    // rests on a record being applied and not on its slot.
    TickWith(kRecord);
    EXPECT_EQ(End(next), ECompletion::kRecordApplied);
}

TEST_F(SessionTest, NotReadyAndLeavingCallersEndAsNotSent) {
    // The default state decides what an open leads to, so this session stays not ready. Requests
    // then end at once, before their tickets are even returned, and nothing is kept for a later
    // link.
    m_port.m_nDefaultState = IPort::kStateNoPort;
    m_session.OpenPort(1);
    const int nCtl = m_session.AddCaller();
    EXPECT_EQ(End(m_session.SetFilter(1, nCtl)), ECompletion::kNotSent);
    EXPECT_EQ(End(m_session.SelectWave(2)), ECompletion::kNotSent);
    EXPECT_EQ(m_session.State().nWave, -1) << "a wave that could not go out is not taken";
    EXPECT_TRUE(m_port.TakeWritten().empty());

    m_port.m_nDefaultState = IPort::kStateReady;
    CGeneratorSession ready(m_port, [](int nPort) { return PortDeviceName(nPort, ""); });
    ready.OpenPort(1);
    const int nGone = ready.AddCaller();
    ready.SetFilter(1, nGone);
    // The first request is in flight, so this one waits in the queue. Removing the caller must
    // clear it from there, or it would go out later with nobody to tell.
    const Ticket queued = ready.SetFilter(2, nGone);
    ready.RemoveCaller(nGone);
    EXPECT_EQ(ready.Completion(queued), ECompletion::kNotSent);
    EXPECT_EQ(ready.Wait().nQueued, 0u);
}

TEST_F(SessionTest, KeepAliveAsksAfterItsTicksAndSilenceMeansOff) {
    // Three ticks without traffic are allowed: the two below send nothing and the third writes
    // "?". That question has the usual wait, so kWaitTicks more ticks without an answer turn the
    // generator off.
    m_session.SetKeepAliveTicks(3);
    StartAnswering();
    m_session.Tick();
    m_session.Tick();
    EXPECT_TRUE(m_port.TakeWritten().empty());
    m_session.Tick();
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
    EXPECT_TRUE(m_session.Wait().bKeepAlive);
    for (int i = 0; i < CGeneratorSession::kWaitTicks; ++i) m_session.Tick();
    EXPECT_FALSE(m_session.State().bGeneratorOn);
    ASSERT_FALSE(m_changes.empty());
    EXPECT_NE(m_changes.back() & kChangeOn, 0u);
}

// A lost device: not ready and off at once, pending work ended, looked for about once a second,
// and asked for its state when it is back.
TEST_F(SessionTest, LostDeviceIsReopenedAndAskedAgain) {
    StartAnswering();
    const int nCtl = m_session.AddCaller();
    const Ticket inFlight = m_session.SetFilter(1, nCtl);
    const Ticket queued = m_session.SetFilter(2, nCtl);
    // The current state drops the link and the default state makes each reopening fail as well,
    // until it is set back to ready further down.
    m_port.m_nState = m_port.m_nDefaultState = IPort::kStateNoPort;
    m_port.m_opens.clear();
    m_session.Tick();
    EXPECT_FALSE(m_session.State().bReady);
    EXPECT_FALSE(m_session.State().bGeneratorOn);
    // The two endings tell a caller whether its bytes left: the command in flight may have reached
    // the generator, the queued one was never written.
    EXPECT_EQ(End(inFlight), ECompletion::kNoAnswer);
    EXPECT_EQ(End(queued), ECompletion::kNotSent);
    // Two full periods must give exactly two attempts on port 1; more would mean that the session
    // tries on every tick.
    for (int i = 0; i < 2 * CGeneratorSession::kReopenTicks; ++i) m_session.Tick();
    EXPECT_EQ(m_port.m_opens, (std::vector<int>{1, 1}));
    m_port.m_nDefaultState = IPort::kStateReady;
    for (int i = 0; i < CGeneratorSession::kReopenTicks; ++i) m_session.Tick();
    EXPECT_TRUE(m_session.State().bReady);
    // Drops what was written so far, including the filter command sent before the loss, so that
    // the next tick's "?" stands alone.
    m_port.TakeWritten();
    m_session.Tick();
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F});
}

TEST_F(SessionTest, GiveUpEndsAPendingOperationAndFreesTheLink) {
    StartAnswering();
    const int nCtl = m_session.AddCaller();
    const Ticket first = m_session.SetFilter(1, nCtl);
    const Ticket second = m_session.SetFilter(2, nCtl);
    // Giving up does not wait for a tick: the ticket ends inside the call and the next command is
    // written at once, which is why both commands are found together.
    m_session.GiveUp(first);
    EXPECT_EQ(End(first), ECompletion::kNoAnswer);
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x46, 0x01, 0x46, 0x02}));
    m_session.Service(0);
    // The acknowledgement is queued only after one Service call has found nothing, and the second
    // call completes the ticket without any Tick.
    m_port.Queue({kAck});
    m_session.Service(0);
    EXPECT_EQ(End(second), ECompletion::kAcknowledged) << "answered between ticks";
}

}  // namespace
