// SPDX-License-Identifier: MIT
#include "remote/serial_control.h"

#include <algorithm>
#include <span>
#include <utility>

#include "port/port.h"
#include "protocol/frequency.h"

namespace {

// Runs generator operations over a port from a queue, with no thread or clock of its own. A setter
// updates m_shown at once, builds the commands and queues them; Start sends the front operation,
// and Tick, called again and again with the time, reads the reply and ends the wait with an
// acknowledgement, a valid record or the deadline. Finish then reports the result and the next
// operation starts. Only the front operation is in flight, and a record overwrites what the
// setters had shown.
constexpr double kStartFrequency = 1000.0;  // what the panel's box holds before a record

}  // namespace

CSerialControl::CSerialControl(IPort& port, int serialChar)
    : m_port(port), m_nSerialChar(serialChar), m_dCommitted(kStartFrequency) {
    m_shown.dFrequency = kStartFrequency;
}

// Converts from m_dCommitted, not from the shown frequency, so what one wave's conversion made of
// the value is not carried into the next.
void CSerialControl::SelectWave(int waveIndex, Done done) {
    const frequency::SConversion conversion = frequency::Convert(
        waveIndex, frequency::ValueForWave(waveIndex, m_dCommitted), m_nSerialChar);
    m_shown.nWave = waveIndex;
    m_shown.dFrequency = frequency::ShownAfterWaveSelect(waveIndex, conversion.dValue);
    Queue({protocol::SingleByteCommand(protocol::WaveSelectByte(waveIndex)),
           protocol::FrequencyCommand(conversion.nWord)},
          EAwait::kAck, std::move(done));
}

void CSerialControl::SetFrequency(double value, Done done) {
    m_dCommitted = value;
    const frequency::SConversion conversion =
        frequency::Convert(m_shown.nWave, value, m_nSerialChar);
    m_shown.dFrequency = conversion.dValue;
    Queue({protocol::FrequencyCommand(conversion.nWord)}, EAwait::kAck, std::move(done));
}

void CSerialControl::SetFilter(int filterIndex, Done done) {
    m_shown.nFilter = filterIndex;
    Queue({protocol::FilterCommand(filterIndex)}, EAwait::kAck, std::move(done));
}

void CSerialControl::SetAmplitude(int level, Done done) {
    m_shown.nAmplitudeLevel = level;
    Queue({protocol::AmplitudeCommand(static_cast<std::uint8_t>(level))}, EAwait::kAck,
          std::move(done));
}

void CSerialControl::SetOffset(int level, Done done) {
    m_shown.nOffsetLevel = level;
    Queue({protocol::OffsetCommand(static_cast<std::uint8_t>(level))}, EAwait::kAck,
          std::move(done));
}

void CSerialControl::SelectMemory(int slot, Done done) {
    m_shown.nSlot = slot;
    Queue({protocol::SingleByteCommand(protocol::MemorySelectByte(slot))}, EAwait::kAckThenRecord,
          std::move(done));
}

// The slot is read now, not when the command goes out. SelectMemory sets it on the call, so a Save
// right after it means the new slot even while the change is still queued.
void CSerialControl::Save(Done done) {
    Queue({protocol::MemorySaveCommand(m_shown.nSlot)}, EAwait::kAck, std::move(done));
}

void CSerialControl::RequestStatus(Done done) {
    Queue({}, EAwait::kRecord, std::move(done));
}

// With nothing in flight the operation goes out within this call, its deadline counted from the
// last Tick: 5000 ms gives 6000. On a port that is not ready, done is called before this returns.
void CSerialControl::Queue(std::vector<protocol::SCommand> commands, EAwait eAwait, Done done) {
    m_operations.push_back({std::move(commands), eAwait, std::move(done)});
    if (!m_bActive) Start(m_dNowMs);
    if (m_wakeUp) m_wakeUp();
}

void CSerialControl::Start(double nowMs) {
    while (!m_bActive && !m_operations.empty()) {
        SOperation& operation = m_operations.front();
        m_shown.bReady = m_port.GetState() == IPort::kStateReady;
        if (!m_shown.bReady) {
            const Done done = std::move(operation.done);
            m_operations.pop_front();
            if (done) done(EResult::kNotReady);
            continue;
        }
        m_bActive = true;
        m_eAwait = operation.eAwait;
        if (m_eAwait == EAwait::kRecord) {
            SendStatusQuery(nowMs);
            return;
        }
        for (const protocol::SCommand& command : operation.commands) m_port.Write(command.Bytes());
        m_dDeadlineMs = nowMs + kTimeoutMs;
    }
}

void CSerialControl::SendStatusQuery(double nowMs) {
    // Bytes from before the query could pass for its record, so they are dropped. The deadline
    // starts afresh: a memory change may take 1000 ms for the acknowledgement and 1000 more for
    // the record.
    m_port.DropPending();
    m_record.clear();
    m_eAwait = EAwait::kRecord;
    m_port.Write(protocol::SingleByteCommand(protocol::kStatusQuery).Bytes());
    m_dDeadlineMs = nowMs + kTimeoutMs;
}

// The operation is off the queue before done runs, so done may ask for another; Queue then starts
// the next one itself, and the Start after Finish finds it active.
void CSerialControl::Finish(EResult result) {
    m_bActive = false;
    m_shown.bAnswering = result == EResult::kDone;
    const Done done = std::move(m_operations.front().done);
    m_operations.pop_front();
    if (done) done(result);
}

void CSerialControl::Tick(double nowMs, int firstWaitMs) {
    m_dNowMs = nowMs;
    m_shown.bReady = m_port.GetState() == IPort::kStateReady;
    if (!m_bActive) {
        Start(nowMs);
        return;
    }
    const std::span<const std::uint8_t> bytes = m_port.ReadWithin(firstWaitMs);
    if (m_eAwait != EAwait::kRecord) {
        if (!bytes.empty() && protocol::IsAck(bytes.back())) {
            if (m_eAwait == EAwait::kAckThenRecord) {
                SendStatusQuery(nowMs);
                return;
            }
            Finish(EResult::kDone);
            Start(nowMs);
            return;
        }
    } else if (TakeRecordBytes(bytes)) {
        Finish(EResult::kDone);
        Start(nowMs);
        return;
    }
    // Tested after the read, so a reply that is there by the last tick still counts.
    if (nowMs >= m_dDeadlineMs) {
        Finish(EResult::kNoAnswer);
        Start(nowMs);
    }
}

// Bytes ahead of a record's start are passed over, as the command line reads.
bool CSerialControl::TakeRecordBytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        if (m_record.empty() && byte != protocol::kRecordStart) continue;
        m_record.push_back(byte);
        if (m_record.size() < static_cast<std::size_t>(protocol::kRecordLength)) continue;
        const std::span<const std::uint8_t, protocol::kRecordLength> record(
            m_record.data(), protocol::kRecordLength);
        if (protocol::IsValidRecord(record)) {
            ApplyRecord(protocol::DecodeRecord(record));
            return true;
        }
        // A full-length record that fails the check is dropped whole; the search for a start goes
        // on with the byte after it.
        m_record.clear();
    }
    return false;
}

void CSerialControl::ApplyRecord(const protocol::SStatusRecord& record) {
    const frequency::SDecoded decoded =
        frequency::Decode(record.nCode, record.nHigh, record.nMiddle, record.nLow);
    if (decoded.bSetsSerialChar) m_nSerialChar = decoded.nSerialChar;
    // Taken as if asked for, so the next SelectWave converts from the generator's own frequency.
    m_dCommitted = decoded.dFrequency;
    m_shown.nWave = record.nWave;
    m_shown.dFrequency = decoded.dEditFrequency;
    m_shown.nAmplitudeLevel = record.nAmplitudeLevel;
    m_shown.nOffsetLevel = record.nOffsetLevel;
    m_shown.nFilter = record.nFilter;
    m_shown.nSlot = record.nMemory;
}
