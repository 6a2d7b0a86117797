// SPDX-License-Identifier: MIT
#pragma once

// The one owner of the link to the generator, shared by every front end (the panel, kolvane-ctl,
// SCPI clients): the port, the wait machine (what is expected, the wait ticks, the record buffer,
// the keep-alive, the reopen countdown) and what the generator last reported or took.
//
// Operations take values and return a ticket; each ticket completes exactly once. The panel is
// caller kPanel and keeps the panel's rule: its operation goes out at once and its wait replaces
// the panel's wait in progress. Every other caller's operations queue in order and go out one at
// a time between other commands, each ending on its own acknowledgement or record. Not
// thread-safe: call it from the thread that ticks it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "protocol/protocol.h"
#include "protocol/record_reader.h"

class IPort;

// How an operation ended, or that it has not yet.
enum class ECompletion {
    kPending,        // queued, or its bytes are out and its answer is awaited
    kAcknowledged,   // the generator acknowledged it
    kRecordApplied,  // a status record arrived and is in State() (status, memory select)
    kNoAnswer,       // nothing came within the wait
    kNotSent,        // the link was not ready, the value invalid, or its caller left
    kReplaced,       // a panel operation whose wait a later panel operation took over
};

// Where the record reader looks for a status record in what arrives.
using ERecordPolicy = protocol::ERecordPolicy;

// What the session knows: what the generator last reported, with what went out since applied.
struct SSessionState {
    int nWave = -1;           // wave index 0..7; -1 until chosen or reported
    std::int32_t nWord = 0;   // the frequency word last sent or reported
    double dFrequency = 0.0;  // the committed value, unrounded
    double dShown = 0.0;      // what the frequency box shows: converted and rounded
    int nSerialChar = 'A';    // the character the serial waveforms send
    bool bSerial = false;     // the unit is Bd: a serial waveform
    std::uint8_t nAmplitudeLevel = 0;
    std::uint8_t nOffsetLevel = 0;
    int nFilter = -1;           // -1 until the generator reports one
    int nMemory = -1;           // memory slot 0..7; -1 until chosen or reported
    bool bGeneratorOn = false;  // it answered the last command or query
    bool bReady = false;        // the link is open and configured
    bool bKnown = false;        // a status record has been applied
};

// The parts of SSessionState one change notification names, as bits.
enum EChange : unsigned {
    kChangeWave = 1U << 0U,
    kChangeFrequency = 1U << 1U,  // nWord, dFrequency, dShown, bSerial
    kChangeAmplitude = 1U << 2U,
    kChangeOffset = 1U << 3U,
    kChangeFilter = 1U << 4U,
    kChangeMemory = 1U << 5U,
    kChangeOn = 1U << 6U,      // bGeneratorOn
    kChangeLink = 1U << 7U,    // bReady and the link's error text
    kChangeRecord = 1U << 8U,  // a status record was applied (with the fields it changed)
    kChangeSerialChar = 1U << 9U,
};

// What the wait machine waits for, for tests and fuzz invariants to read.
enum class EExpect { kRecord = 1, kAck = 2 };
struct SWaitState {
    EExpect eExpect = EExpect::kRecord;
    int nTicks = 0;                // 0: no wait runs
    std::size_t nRecordBytes = 0;  // bytes of the record collected so far
    bool bRecordAfterAck = false;  // the acknowledgement is followed by a status query
    bool bKeepAlive = false;       // the record wait is a keep-alive: no record means off
    bool bForeign = false;         // the wait is another caller's operation, not the panel's
    std::size_t nQueued = 0;       // operations of callers waiting for the link
};

class CGeneratorSession {
public:
    using Ticket = std::uint64_t;  // 0 is no operation
    using CallerId = int;
    // nChanges: EChange bits. Called after the state has changed, never from inside a read.
    using ChangeSink = std::function<void(unsigned nChanges)>;
    using CompletionSink = std::function<void(Ticket ticket, ECompletion eEnd)>;
    // Port number -> device, as the port-name table and the settings give it.
    using DeviceResolver = std::function<std::string(int nPort)>;

    static constexpr CallerId kPanel = 0;
    static constexpr unsigned kTickMs = 100;  // what Tick stands for
    static constexpr int kWaitTicks = 10;     // an answer's wait, in ticks
    static constexpr int kReopenTicks = 10;   // a lost device is looked for again this often

    CGeneratorSession(IPort& port, DeviceResolver resolver);
    ~CGeneratorSession();
    CGeneratorSession(const CGeneratorSession&) = delete;
    CGeneratorSession& operator=(const CGeneratorSession&) = delete;

    // The link. OpenPort closes what was open, opens port nPort's device and, while it is not
    // there, looks for it again every kReopenTicks ticks.
    void OpenPort(int nPort);
    // Takes the port as the caller opened it, for a front end that opens it itself.
    void UsePort();
    int Port() const { return m_nPort; }
    // Why the link is not ready, for the user; empty when it is.
    std::string LinkError() const;
    void SetSerialChar(int nSerialChar);
    // While the generator counts as on and nothing else goes on, a status query this often;
    // 0: never.
    void SetKeepAliveTicks(int nTicks);
    void SetRecordPolicy(ERecordPolicy ePolicy) { m_ePolicy = ePolicy; }

    // Callers besides the panel. A caller's completions go to its sink (and to Completion);
    // RemoveCaller ends its queued operations as kNotSent.
    CallerId AddCaller(CompletionSink sink = {});
    void RemoveCaller(CallerId nCaller);
    void SetPanelSink(CompletionSink sink);

    // Operations. Each returns its ticket, 0 when nothing was asked (a value already in place
    // for a level, an invalid index). SelectWave sends the wave and the committed frequency
    // converted for it; SetFrequency commits the value, converts it for the wave and sends it;
    // SelectMemory completes with the slot's status record.
    Ticket SelectWave(int nWave, CallerId nCaller = kPanel);
    Ticket SetFrequency(double dValue, CallerId nCaller = kPanel);
    Ticket SetFilter(int nFilter, CallerId nCaller = kPanel);
    Ticket SetAmplitude(std::uint8_t nLevel, CallerId nCaller = kPanel);
    Ticket SetOffset(std::uint8_t nLevel, CallerId nCaller = kPanel);
    Ticket SelectMemory(int nSlot, CallerId nCaller = kPanel);
    Ticket Save(int nSlot, CallerId nCaller = kPanel);
    Ticket RequestStatus(CallerId nCaller = kPanel);
    // How an operation ended; kPending until then. Tickets of the last few hundred operations
    // are remembered; an older or unknown ticket reads kNotSent.
    ECompletion Completion(Ticket ticket) const;
    // Ends a pending operation as kNoAnswer: a caller whose own time limit ran out.
    void GiveUp(Ticket ticket);

    // One poll period: the link watched, what arrived read and applied, waits counted down, the
    // keep-alive and the idle status query, the next queued operation started.
    void Tick();
    // What arrives within nWaitMs read and applied, without counting a tick: for a caller that
    // waits for its answer between ticks. Returns how many bytes arrived.
    std::size_t Service(int nWaitMs);

    const SSessionState& State() const { return m_state; }
    SWaitState Wait() const;
    void SetChangeSink(ChangeSink sink) { m_changed = std::move(sink); }

private:
    enum class EKind { kWave, kFrequency, kFilter, kAmplitude, kOffset, kMemory, kSave, kStatus };
    struct SOperation {
        Ticket ticket = 0;
        CallerId nCaller = kPanel;
        EKind eKind = EKind::kStatus;
        int nValue = 0;
        double dValue = 0.0;
    };

    Ticket Submit(SOperation op);
    void Start(const SOperation& op);
    void SendOperation(const SOperation& op);
    void SendFrequencyWord(int nWave, double dValue, const protocol::SCommand* pBefore);
    void Write(std::span<const std::uint8_t> bytes);
    void ArmAck(const SOperation& op);
    void Query(const SOperation& op);
    bool WatchLink();
    void WatchForDevice();
    void LinkLost();
    void TakeBytes(std::span<const std::uint8_t> bytes);
    void Idle(std::span<const std::uint8_t> bytes);
    void CollectRecord(std::span<const std::uint8_t> bytes);
    void ApplyRecord();
    void SetOn(bool bOn);
    void SetReady(bool bReady);
    void StartNext();
    void Complete(const SOperation& op, ECompletion eEnd);
    void EndWait(ECompletion eEnd);
    void Changed(unsigned nChanges) { m_nPendingChanges |= nChanges; }
    void Notify();
    Ticket NewTicket();

    IPort& m_port;
    DeviceResolver m_resolver;
    ERecordPolicy m_ePolicy = ERecordPolicy::kAtBufferStart;
    SSessionState m_state;
    ChangeSink m_changed;
    CompletionSink m_panelSink;
    std::map<CallerId, CompletionSink> m_callers;
    CallerId m_nNextCaller = kPanel + 1;
    Ticket m_nNextTicket = 1;
    std::deque<SOperation> m_queue;
    // The completions of the last kKeptCompletions tickets, each in the slot of its number.
    struct SEnd {
        Ticket ticket = 0;
        ECompletion eEnd = ECompletion::kNotSent;
    };
    static constexpr std::size_t kKeptCompletions = 512;
    std::array<SEnd, kKeptCompletions> m_completions{};
    SEnd* EndOf(Ticket ticket);
    // The wait: what it expects, its ticks, and whose operation it is (ticket 0: the session's).
    EExpect m_eExpect = EExpect::kRecord;
    int m_nWaitTicks = 0;
    SOperation m_inFlight;
    bool m_bRecordAfterAck = false;
    bool m_bKeepAliveWait = false;
    protocol::CRecordReader m_record;
    int m_nPort = 0;
    bool m_bDeviceLost = false;
    int m_nReopenCountdown = 0;
    int m_nKeepAliveTicks = 0;
    int m_nIdleTicks = 0;
    unsigned m_nPendingChanges = 0;
    int m_nNotifyDepth = 0;
    // The last command another caller sent may bring a second acknowledgement (a wave select
    // is two commands); nothing is known of what came before the session.
    bool m_bSecondAckPossible = true;
};
