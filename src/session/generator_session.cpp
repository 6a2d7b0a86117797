// SPDX-License-Identifier: MIT
#include "session/generator_session.h"

#include "port/port.h"
#include "protocol/frequency.h"

namespace {

// The box's value until the first status record replaces it.
constexpr double kStartFrequency = 1000.0;

}  // namespace

CGeneratorSession::CGeneratorSession(IPort& port, DeviceResolver resolver)
    : m_port(port), m_resolver(std::move(resolver)) {
    m_state.dFrequency = kStartFrequency;
    m_state.dShown = kStartFrequency;
}

CGeneratorSession::~CGeneratorSession() = default;

// The link --------------------------------------------------------------------------------------

void CGeneratorSession::OpenPort(int nPort) {
    m_nPort = nPort;
    m_port.Open(m_resolver ? m_resolver(nPort) : std::string());
    SetReady(m_port.GetState() == IPort::kStateReady);
    WatchForDevice();
    // A link that is not ready hears no generator.
    if (!m_state.bReady && m_state.bGeneratorOn) SetOn(false);
    Notify();
}

void CGeneratorSession::UsePort() {
    SetReady(m_port.GetState() == IPort::kStateReady);
    m_bDeviceLost = false;
    Notify();
}

std::string CGeneratorSession::LinkError() const {
    return m_port.GetLastError();
}

void CGeneratorSession::SetSerialChar(int nSerialChar) {
    if (m_state.nSerialChar == nSerialChar) return;
    m_state.nSerialChar = nSerialChar;
    Changed(kChangeSerialChar);
    Notify();
}

void CGeneratorSession::SetKeepAliveTicks(int nTicks) {
    m_nKeepAliveTicks = nTicks < 0 ? 0 : nTicks;
}

// A device that opened but refused its line settings has had its warning; it is not asked again
// every second.
void CGeneratorSession::WatchForDevice() {
    m_bDeviceLost = m_port.GetState() == IPort::kStateNoPort;
    m_nReopenCountdown = kReopenTicks;
}

// Whether the link can be used this tick. A device that goes away under a ready link is not
// ready at once and looked for again, as one that was not there at the start; when it is back
// the next tick asks for a status record.
bool CGeneratorSession::WatchLink() {
    if (m_state.bReady) {
        if (m_port.GetState() == IPort::kStateReady) return true;
        LinkLost();
        return false;
    }
    if (!m_bDeviceLost || --m_nReopenCountdown > 0) return false;
    m_nReopenCountdown = kReopenTicks;
    m_port.Open(m_resolver ? m_resolver(m_nPort) : std::string());
    if (m_port.GetState() == IPort::kStateNoPort) {
        Changed(kChangeLink);  // the reason may have changed
        return false;
    }
    m_bDeviceLost = false;
    if (m_port.GetState() == IPort::kStateReady) {
        m_nWaitTicks = 0;
        m_state.bGeneratorOn = false;  // already shown off since the loss
    }
    SetReady(m_port.GetState() == IPort::kStateReady);
    Changed(kChangeLink);
    return false;
}

void CGeneratorSession::LinkLost() {
    SetReady(false);
    WatchForDevice();
    SetOn(false);
    if (m_inFlight.ticket != 0) Complete(m_inFlight, ECompletion::kNoAnswer);
    m_inFlight = SOperation{};
    while (!m_queue.empty()) {
        const SOperation op = m_queue.front();
        m_queue.pop_front();
        Complete(op, ECompletion::kNotSent);
    }
}

void CGeneratorSession::SetReady(bool bReady) {
    if (m_state.bReady != bReady) Changed(kChangeLink);
    m_state.bReady = bReady;
}

// Said every time: an answer, or its absence, is news even when it changes nothing.
void CGeneratorSession::SetOn(bool bOn) {
    Changed(kChangeOn);
    m_state.bGeneratorOn = bOn;
}

// Callers ---------------------------------------------------------------------------------------

CGeneratorSession::CallerId CGeneratorSession::AddCaller(CompletionSink sink) {
    const CallerId nCaller = m_nNextCaller++;
    m_callers[nCaller] = std::move(sink);
    return nCaller;
}

void CGeneratorSession::RemoveCaller(CallerId nCaller) {
    if (m_callers.erase(nCaller) == 0) return;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->nCaller != nCaller) {
            ++it;
            continue;
        }
        if (SEnd* pEnd = EndOf(it->ticket)) pEnd->eEnd = ECompletion::kNotSent;
        it = m_queue.erase(it);
    }
}

void CGeneratorSession::SetPanelSink(CompletionSink sink) {
    m_panelSink = std::move(sink);
}

// Operations ------------------------------------------------------------------------------------

CGeneratorSession::Ticket CGeneratorSession::SelectWave(int nWave, CallerId nCaller) {
    if (!protocol::IsWaveIndex(nWave)) return 0;
    return Submit({0, nCaller, EKind::kWave, nWave, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::SetFrequency(double dValue, CallerId nCaller) {
    return Submit({0, nCaller, EKind::kFrequency, 0, dValue});
}

CGeneratorSession::Ticket CGeneratorSession::SetFilter(int nFilter, CallerId nCaller) {
    if (nFilter < 0 || nFilter >= protocol::kFilterCount) return 0;
    return Submit({0, nCaller, EKind::kFilter, nFilter, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::SetAmplitude(std::uint8_t nLevel, CallerId nCaller) {
    // A level already in place sends nothing: a release without a move.
    if (nCaller == kPanel && nLevel == m_state.nAmplitudeLevel) return 0;
    return Submit({0, nCaller, EKind::kAmplitude, nLevel, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::SetOffset(std::uint8_t nLevel, CallerId nCaller) {
    if (nCaller == kPanel && nLevel == m_state.nOffsetLevel) return 0;
    return Submit({0, nCaller, EKind::kOffset, nLevel, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::SelectMemory(int nSlot, CallerId nCaller) {
    if (nSlot < 0 || nSlot >= protocol::kSlotCount) return 0;
    return Submit({0, nCaller, EKind::kMemory, nSlot, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::Save(int nSlot, CallerId nCaller) {
    // Without a slot the save byte would be one the generator does not know.
    if (nSlot < 0 || nSlot >= protocol::kSlotCount) return 0;
    return Submit({0, nCaller, EKind::kSave, nSlot, 0.0});
}

CGeneratorSession::Ticket CGeneratorSession::RequestStatus(CallerId nCaller) {
    return Submit({0, nCaller, EKind::kStatus, 0, 0.0});
}

ECompletion CGeneratorSession::Completion(Ticket ticket) const {
    const SEnd& end = m_completions[ticket % kKeptCompletions];
    return ticket != 0 && end.ticket == ticket ? end.eEnd : ECompletion::kNotSent;
}

void CGeneratorSession::GiveUp(Ticket ticket) {
    if (Completion(ticket) != ECompletion::kPending) return;
    if (m_inFlight.ticket == ticket) {
        Complete(m_inFlight, ECompletion::kNoAnswer);
        m_inFlight = SOperation{};
        m_nWaitTicks = 0;
        StartNext();
    } else {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->ticket != ticket) continue;
            const SOperation op = *it;
            m_queue.erase(it);
            Complete(op, ECompletion::kNoAnswer);
            break;
        }
    }
    Notify();
}

CGeneratorSession::Ticket CGeneratorSession::NewTicket() {
    const Ticket ticket = m_nNextTicket++;
    // The slot's older ticket is forgotten: its caller has long had its completion.
    m_completions[ticket % kKeptCompletions] = SEnd{ticket, ECompletion::kPending};
    return ticket;
}

// The panel's operation goes out at once unless another caller's holds the link; another
// caller's waits its turn behind every operation before it.
CGeneratorSession::Ticket CGeneratorSession::Submit(SOperation op) {
    op.ticket = NewTicket();
    const bool bForeignBusy =
        m_nWaitTicks > 0 && m_inFlight.ticket != 0 && m_inFlight.nCaller != kPanel;
    if (op.nCaller == kPanel && !bForeignBusy) {
        Start(op);
    } else if (op.nCaller != kPanel && !m_state.bReady) {
        Complete(op, ECompletion::kNotSent);
    } else if (op.nCaller != kPanel && m_nWaitTicks == 0 && m_queue.empty()) {
        // A late second acknowledgement would end this operation's wait at once.
        if (m_bSecondAckPossible) m_port.DropPending();
        Start(op);
    } else if (op.nCaller == kPanel) {
        // Ahead of other callers' operations, behind the panel's own.
        auto it = m_queue.begin();
        while (it != m_queue.end() && it->nCaller == kPanel) ++it;
        m_queue.insert(it, op);
    } else {
        m_queue.push_back(op);
    }
    const Ticket ticket = op.ticket;
    Notify();
    return ticket;
}

// Starts an operation now: its state, its bytes and its wait. A panel operation takes over the
// wait in progress, as the panel's operations always have.
void CGeneratorSession::Start(const SOperation& op) {
    if (m_inFlight.ticket != 0 && m_nWaitTicks > 0 && op.nCaller == kPanel) {
        Complete(m_inFlight,
                 m_inFlight.nCaller == kPanel ? ECompletion::kReplaced : ECompletion::kNoAnswer);
        m_inFlight = SOperation{};
    }
    SendOperation(op);
}

void CGeneratorSession::SendOperation(const SOperation& op) {
    const bool bReady = m_state.bReady;
    m_bSecondAckPossible = op.eKind == EKind::kWave;
    switch (op.eKind) {
        case EKind::kWave: {
            if (!bReady) return Complete(op, ECompletion::kNotSent);
            m_state.nWave = op.nValue;
            Changed(kChangeWave);
            const protocol::SCommand select =
                protocol::SingleByteCommand(protocol::WaveSelectByte(op.nValue));
            // B/W Video runs at one fixed frequency: the same word that Set sends for it.
            SendFrequencyWord(op.nValue, frequency::ValueForWave(op.nValue, m_state.dFrequency),
                              &select);
            return ArmAck(op);
        }
        case EKind::kFrequency:
            m_state.dFrequency = frequency::ValueForWave(m_state.nWave, op.dValue);
            // Before any waveform is chosen there is no clock to convert with: the value is kept
            // as it is, nothing goes out.
            if (!protocol::IsWaveIndex(m_state.nWave)) return Complete(op, ECompletion::kNotSent);
            if (!bReady) {
                SendFrequencyWord(m_state.nWave, m_state.dFrequency, nullptr);
                return Complete(op, ECompletion::kNotSent);
            }
            SendFrequencyWord(m_state.nWave, m_state.dFrequency, nullptr);
            return ArmAck(op);
        case EKind::kFilter:
            if (!bReady) return Complete(op, ECompletion::kNotSent);
            m_state.nFilter = op.nValue;
            Changed(kChangeFilter);
            Write(protocol::FilterCommand(op.nValue).Bytes());
            return ArmAck(op);
        case EKind::kAmplitude:
        case EKind::kOffset: {
            const bool bAmplitude = op.eKind == EKind::kAmplitude;
            const auto level = static_cast<std::uint8_t>(op.nValue);
            (bAmplitude ? m_state.nAmplitudeLevel : m_state.nOffsetLevel) = level;
            Changed(bAmplitude ? kChangeAmplitude : kChangeOffset);
            if (!bReady) return Complete(op, ECompletion::kNotSent);
            Write((bAmplitude ? protocol::AmplitudeCommand(level) : protocol::OffsetCommand(level))
                      .Bytes());
            return ArmAck(op);
        }
        case EKind::kMemory:
            if (!bReady) return Complete(op, ECompletion::kNotSent);
            m_state.nMemory = op.nValue;
            Changed(kChangeMemory);
            Write(protocol::SingleByteCommand(protocol::MemorySelectByte(op.nValue)).Bytes());
            ArmAck(op);
            m_bRecordAfterAck = true;  // the slot's setting comes with its record
            return;
        case EKind::kSave:
            // The panel's save goes out whatever the link; a closed port takes nothing.
            if (!bReady && op.nCaller != kPanel) return Complete(op, ECompletion::kNotSent);
            Write(protocol::MemorySaveCommand(op.nValue).Bytes());
            return ArmAck(op);
        case EKind::kStatus:
            if (!bReady) return Complete(op, ECompletion::kNotSent);
            return Query(op);
    }
}

// Converts the value for the wave and sends its word, after pBefore in the same write; the
// state then shows the value as it went out.
void CGeneratorSession::SendFrequencyWord(int nWave, double dValue,
                                          const protocol::SCommand* pBefore) {
    const frequency::SConversion c = frequency::Convert(nWave, dValue, m_state.nSerialChar);
    m_state.dShown = c.dValue;
    m_state.bSerial = nWave >= protocol::kFirstSerialWave;
    Changed(kChangeFrequency);
    if (!m_state.bReady) return;
    m_state.nWord = c.nWord;
    const protocol::SCommand word = protocol::FrequencyCommand(c.nWord);
    std::array<std::uint8_t, 2 * sizeof(protocol::SCommand::bytes)> bytes{};
    std::size_t nBytes = 0;
    for (const protocol::SCommand* pCommand : {pBefore, &word}) {
        if (pCommand == nullptr) continue;
        for (const std::uint8_t byte : pCommand->Bytes()) {
            if (nBytes < bytes.size()) bytes[nBytes++] = byte;
        }
    }
    Write(std::span<const std::uint8_t>(bytes.data(), nBytes));
}

void CGeneratorSession::Write(std::span<const std::uint8_t> bytes) {
    m_port.Write(bytes);
}

void CGeneratorSession::ArmAck(const SOperation& op) {
    m_nWaitTicks = kWaitTicks;
    m_eExpect = EExpect::kAck;
    m_bKeepAliveWait = false;
    m_nIdleTicks = 0;
    m_inFlight = op;
}

void CGeneratorSession::Query(const SOperation& op) {
    m_port.DropPending();          // so the record starts clean
    m_bSecondAckPossible = false;  // the record reader passes over what came before
    Write(std::span(&protocol::kStatusQuery, 1));
    m_nWaitTicks = kWaitTicks;
    m_eExpect = EExpect::kRecord;
    m_record.Start(m_ePolicy);
    m_bKeepAliveWait = false;
    m_nIdleTicks = 0;
    m_inFlight = op;
}

// The poll cycle ---------------------------------------------------------------------------------

void CGeneratorSession::Tick() {
    ++m_nNotifyDepth;
    if (WatchLink()) {
        if (m_nWaitTicks == 0 && !m_state.bGeneratorOn) {
            if (m_queue.empty()) {
                Query(SOperation{});
            } else {
                StartNext();
            }
        } else {
            const std::span<const std::uint8_t> bytes = m_port.Read();
            if (m_nWaitTicks == 0) {
                Idle(bytes);
            } else {
                // Counting down before looking at the bytes lets a wait of ten cover the tenth
                // tick too.
                --m_nWaitTicks;
                TakeBytes(bytes);
            }
        }
    }
    --m_nNotifyDepth;
    Notify();
}

std::size_t CGeneratorSession::Service(int nWaitMs) {
    ++m_nNotifyDepth;
    std::size_t nArrived = 0;
    if (m_state.bReady) {
        const std::span<const std::uint8_t> bytes = m_port.ReadWithin(nWaitMs);
        nArrived = bytes.size();
        if (m_port.GetState() != IPort::kStateReady) {
            LinkLost();
        } else if (m_nWaitTicks > 0 && !bytes.empty()) {
            TakeBytes(bytes);
        }
    }
    --m_nNotifyDepth;
    Notify();
    return nArrived;
}

// What arrived while a wait runs; m_nWaitTicks already counts this tick.
void CGeneratorSession::TakeBytes(std::span<const std::uint8_t> bytes) {
    if (m_eExpect == EExpect::kRecord) {
        if (!bytes.empty()) CollectRecord(bytes);
        if (m_nWaitTicks > 0) return;
        // A generator that no longer answers its keep-alive is off; the off cycle asks on.
        if (m_bKeepAliveWait) {
            m_bKeepAliveWait = false;
            SetOn(false);
        }
        EndWait(ECompletion::kNoAnswer);
        return;
    }
    if (!bytes.empty() && protocol::IsAck(bytes.back())) {
        m_nWaitTicks = 0;
        SetOn(true);
        if (m_bRecordAfterAck) {
            m_bRecordAfterAck = false;
            Query(m_inFlight);  // the same operation waits on for the record
            return;
        }
        EndWait(ECompletion::kAcknowledged);
    } else if (m_nWaitTicks == 0) {
        SetOn(false);
        EndWait(ECompletion::kNoAnswer);
    }
}

// Idle with the generator on: a slot report, or in time the keep-alive; other input is dropped.
void CGeneratorSession::Idle(std::span<const std::uint8_t> bytes) {
    const int nSlot = bytes.empty() ? -1 : protocol::SlotReport(bytes.back());
    if (nSlot >= 0) {
        m_state.nMemory = nSlot;
        Changed(kChangeMemory);
        Query(SOperation{});
        return;
    }
    if (!m_queue.empty()) return StartNext();
    if (m_nKeepAliveTicks <= 0 || ++m_nIdleTicks < m_nKeepAliveTicks) return;
    Query(SOperation{});
    m_bKeepAliveWait = true;
}

void CGeneratorSession::CollectRecord(std::span<const std::uint8_t> bytes) {
    switch (m_record.Take(bytes)) {
        case protocol::CRecordReader::EResult::kValid:
            ApplyRecord();
            break;
        case protocol::CRecordReader::EResult::kSpoilt:
            // A caller that looks for the record's start has found a spoilt one: it says so now
            // rather than wait on. The panel waits, as it always did.
            if (m_ePolicy == ERecordPolicy::kSkipStrayBytes) {
                m_nWaitTicks = 0;
                EndWait(ECompletion::kNoAnswer);
            }
            break;
        case protocol::CRecordReader::EResult::kCollecting:
            break;
    }
}

void CGeneratorSession::ApplyRecord() {
    m_nWaitTicks = 0;
    m_bKeepAliveWait = false;
    SetOn(true);
    const protocol::SStatusRecord r = protocol::DecodeRecord(m_record.Record());
    const frequency::SDecoded d = frequency::Decode(r.nCode, r.nHigh, r.nMiddle, r.nLow);
    m_state.nWave = r.nWave;
    m_state.nWord = protocol::SignedWord(protocol::WordOf(r.nHigh, r.nMiddle, r.nLow));
    if (d.bSetsSerialChar && d.nSerialChar != m_state.nSerialChar) {
        m_state.nSerialChar = d.nSerialChar;
        Changed(kChangeSerialChar);
    }
    m_state.dFrequency = d.dFrequency;
    m_state.dShown = d.dEditFrequency;
    m_state.bSerial = r.bSerial;
    m_state.nOffsetLevel = r.nOffsetLevel;
    m_state.nAmplitudeLevel = r.nAmplitudeLevel;
    m_state.nFilter = r.nFilter;
    m_state.nMemory = r.nMemory;
    m_state.bKnown = true;
    Changed(kChangeRecord | kChangeWave | kChangeFrequency | kChangeAmplitude | kChangeOffset |
            kChangeFilter | kChangeMemory);
    EndWait(ECompletion::kRecordApplied);
}

void CGeneratorSession::EndWait(ECompletion eEnd) {
    const SOperation op = m_inFlight;
    m_inFlight = SOperation{};
    if (op.ticket != 0) Complete(op, eEnd);
    StartNext();
}

// The next queued operation, once no wait runs. It first drops what is pending: a late answer
// to the operation before (the second acknowledgement of a wave select) would end its wait.
void CGeneratorSession::StartNext() {
    while (m_nWaitTicks == 0 && !m_queue.empty()) {
        const SOperation op = m_queue.front();
        m_queue.pop_front();
        if (!m_state.bReady && !(op.nCaller == kPanel && op.eKind != EKind::kStatus)) {
            Complete(op, ECompletion::kNotSent);
            continue;
        }
        m_port.DropPending();
        SendOperation(op);
    }
}

void CGeneratorSession::Complete(const SOperation& op, ECompletion eEnd) {
    if (op.ticket == 0) return;
    // A ticket whose slot a later one took still tells its caller: the sink never misses an end.
    if (SEnd* pEnd = EndOf(op.ticket)) {
        if (pEnd->eEnd != ECompletion::kPending) return;
        pEnd->eEnd = eEnd;
    }
    if (op.nCaller == kPanel) {
        if (m_panelSink) m_panelSink(op.ticket, eEnd);
        return;
    }
    const auto caller = m_callers.find(op.nCaller);
    if (caller != m_callers.end() && caller->second) caller->second(op.ticket, eEnd);
}

CGeneratorSession::SEnd* CGeneratorSession::EndOf(Ticket ticket) {
    SEnd& end = m_completions[ticket % kKeptCompletions];
    return ticket != 0 && end.ticket == ticket ? &end : nullptr;
}

void CGeneratorSession::Notify() {
    if (m_nNotifyDepth > 0 || m_nPendingChanges == 0) return;
    const unsigned nChanges = m_nPendingChanges;
    m_nPendingChanges = 0;
    if (m_changed) m_changed(nChanges);
}

SWaitState CGeneratorSession::Wait() const {
    SWaitState wait;
    wait.eExpect = m_eExpect;
    wait.nTicks = m_nWaitTicks;
    wait.nRecordBytes = m_record.Length();
    wait.bRecordAfterAck = m_bRecordAfterAck;
    wait.bKeepAlive = m_bKeepAliveWait;
    wait.bForeign = m_inFlight.ticket != 0 && m_inFlight.nCaller != kPanel;
    wait.nQueued = m_queue.size();
    return wait;
}
