// SPDX-License-Identifier: MIT
#include "ctl/ctl_runner.h"

#include <algorithm>
#include <array>
#include <span>

#include "ctl/command_line.h"
#include "ctl/json_text.h"
#include "framework/number_text.h"
#include "generator/settings_names.h"
#include "port/port.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"

namespace {

using protocol::kWordMask;

bool needsState(ECtlCommand eKind) {
    return eKind == ECtlCommand::kWave || eKind == ECtlCommand::kFrequency ||
           eKind == ECtlCommand::kSweep;
}

std::uint32_t recordWord(const protocol::SStatusRecord& record) {
    return protocol::WordOf(record.nHigh, record.nMiddle, record.nLow);
}

}  // namespace

CCtlRunner::CCtlRunner(IPort& port, const SCtlOptions& options, SEnvironment env)
    : m_port(port), m_options(options), m_env(std::move(env)) {}

int CCtlRunner::SerialChar() {
    if (m_state.nSerialChar < 0) {
        m_state.nSerialChar =
            m_env.storedSerialChar ? m_env.storedSerialChar() : settings::kDefaultSerialChar;
    }
    return m_state.nSerialChar;
}

int CCtlRunner::Run() {
    for (const SCtlCommand& command : m_options.commands) {
        if (m_env.interrupted && m_env.interrupted()) return kExitInterrupted;
        if (needsState(command.eKind) && !m_state.bKnown) {
            if (const int status = ReadStatus(); status != kExitDone) return status;
        }
        m_strCommand = CommandText(command, m_options.decimalPoint);
        if (const int status = RunCommand(command); status != kExitDone) return status;
    }
    // JSON tells what the generator took, so it comes from a record read at the end.
    if (m_options.bVerify || m_options.bJson) {
        const int status = ReadBack();
        if (m_options.bJson && status != kExitNoAnswer && status != kExitPort) {
            m_env.out(StatusJson(m_state, ErrorMessage(m_strFaults), status));
        }
        if (status != kExitDone) return status;
    }
    return kExitDone;
}

int CCtlRunner::RunCommand(const SCtlCommand& command) {
    switch (command.eKind) {
        case ECtlCommand::kStatus: {
            const int status = ReadStatus();
            if (status == kExitDone) {
                Print(StatusText(m_state, m_options.decimalPoint) + SlotNameLine());
            }
            return status;
        }
        case ECtlCommand::kWave:
            return SelectWave(command.nValue);
        case ECtlCommand::kFrequency:
            return SendFrequency(command.dValue, true);
        case ECtlCommand::kAmplitude:
        case ECtlCommand::kOffset:
            return SetLevel(command.eKind, static_cast<std::uint8_t>(command.nValue));
        case ECtlCommand::kFilter:
            return SelectFilter(command.nValue);
        case ECtlCommand::kRecall:
            return Recall(command.nValue);
        case ECtlCommand::kSave: {
            const int status = Save(command.nValue);
            if (status != kExitDone || !command.bName) return status;
            return NameSlot(command.nValue, command.strName);
        }
        case ECtlCommand::kSetupSave:
            return SaveSetup(command.strName);
        case ECtlCommand::kSetupLoad:
            return LoadSetup(command.strName);
        case ECtlCommand::kSweep:
            return Sweep(command.sweep);
        case ECtlCommand::kPorts:
        case ECtlCommand::kFind:
        case ECtlCommand::kServe:
        case ECtlCommand::kWatch:
        case ECtlCommand::kSetupList:
        case ECtlCommand::kSetupRemove:
            break;  // main runs them itself
    }
    return kExitUsage;
}

// What the panel's radio sends: the wave, then the committed frequency converted for it.
int CCtlRunner::SelectWave(int wave) {
    const double value = frequency::ValueForWave(wave, m_state.dFrequency);
    const frequency::SConversion c = frequency::Convert(wave, value, SerialChar());
    const int status = Send({protocol::SingleByteCommand(protocol::WaveSelectByte(wave)),
                             protocol::FrequencyCommand(c.nWord)});
    if (status != kExitDone) return status;
    m_state.nWave = wave;
    m_state.dShown = frequency::ShownAfterWaveSelect(wave, c.dValue);
    m_sent.nWave = wave;
    m_sent.nWord = c.nWord;
    Print("wave: " + WaveCaption(wave) +
          "\nfrequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::SetLevel(ECtlCommand eKind, std::uint8_t level) {
    const bool bAmplitude = eKind == ECtlCommand::kAmplitude;
    const int status =
        Send({bAmplitude ? protocol::AmplitudeCommand(level) : protocol::OffsetCommand(level)});
    if (status != kExitDone) return status;
    (bAmplitude ? m_state.nAmplitudeLevel : m_state.nOffsetLevel) = level;
    (bAmplitude ? m_sent.nAmplitude : m_sent.nOffset) = level;
    Print(bAmplitude ? "amplitude: " + ShownAmplitude(level, m_options.decimalPoint) + "\n"
                     : "offset: " + ShownOffset(level, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::SelectFilter(int filter) {
    const int status = Send({protocol::FilterCommand(filter)});
    if (status != kExitDone) return status;
    m_state.nFilter = filter;
    m_sent.nFilter = filter;
    Print("filter: " + FilterCaption(filter) + "\n");
    return kExitDone;
}

// As the memory radio: the select, its acknowledgement, then the slot's state.
int CCtlRunner::Recall(int slot) {
    int status = Send({protocol::SingleByteCommand(protocol::MemorySelectByte(slot))});
    if (status == kExitDone) status = ReadStatus();
    if (status != kExitDone) return status;
    m_sent.nMemory = slot;
    Print(StatusText(m_state, m_options.decimalPoint));
    return kExitDone;
}

int CCtlRunner::Save(int slot) {
    const int status = Send({protocol::MemorySaveCommand(slot)});
    // Whether the generator moves to the slot it stored is its own affair.
    m_sent.nMemory.reset();
    if (status == kExitDone) Print("saved: memory " + std::to_string(slot + 1) + "\n");
    return status;
}

// As Set sends it: the value is committed, converted for the waveform, and shown as converted.
int CCtlRunner::SendFrequency(double value, bool bPrint) {
    const double committed = frequency::ValueForWave(m_state.nWave, value);
    const frequency::SConversion c = frequency::Convert(m_state.nWave, committed, SerialChar());
    if (const int status = Send({protocol::FrequencyCommand(c.nWord)}); status != kExitDone) {
        return status;
    }
    m_state.dFrequency = committed;
    m_state.dShown = c.dValue;
    m_sent.nWord = c.nWord;
    if (bPrint) Print("frequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

int CCtlRunner::Sweep(const SSweep& sweep) {
    const std::vector<double> points = SweepPoints(sweep);
    const int nSteps = static_cast<int>(points.size());
    for (int i = 0; i < nSteps; ++i) {
        if (m_env.interrupted && m_env.interrupted()) {
            if (m_env.progress) m_env.progress("\n");
            m_env.err("kolvane-ctl: interrupted after step " + std::to_string(i) + " of " +
                      std::to_string(nSteps) + "\n");
            return kExitInterrupted;
        }
        if (const int status = SendFrequency(points[static_cast<std::size_t>(i)], false);
            status != kExitDone) {
            return status;
        }
        ShowProgress(i + 1, nSteps);
        if (sweep.nDwellMs > 0 && m_env.sleepMs) m_env.sleepMs(sweep.nDwellMs);
    }
    if (m_env.progress) m_env.progress("\n");
    Print("sweep: " + std::to_string(nSteps) +
          " steps, last frequency: " + ShownFrequency(m_state, m_options.decimalPoint) + "\n");
    return kExitDone;
}

void CCtlRunner::ShowProgress(int nStep, int nSteps) {
    if (!m_env.progress) return;
    m_env.progress("\rsweep " + std::to_string(nStep) + "/" + std::to_string(nSteps) + ": " +
                   ShownFrequency(m_state, m_options.decimalPoint) + "   ");
}

// Reads the state at the end and compares it with what this run sent.
int CCtlRunner::ReadBack() {
    protocol::SStatusRecord record;
    m_port.DropPending();
    m_bSecondAckPossible = false;  // the record's search for its first byte passes one over
    m_port.Write(std::span(&protocol::kStatusQuery, 1));
    if (const int status = CollectRecord(record); status != kExitDone) return status;
    std::string faults;
    const auto check = [&](bool bSent, bool bTaken, const std::string& what) {
        if (bSent && !bTaken)
            faults += "kolvane-ctl: the generator did not take the " + what + "\n";
    };
    const std::uint32_t word = recordWord(record);
    check(m_sent.nWave.has_value(), record.nWave == m_sent.nWave.value_or(0),
          "waveform " + WaveCaption(m_sent.nWave.value_or(0)) + " (it reports " +
              WaveCaption(record.nWave) + ")");
    check(m_sent.nWord.has_value(),
          word == (static_cast<std::uint32_t>(m_sent.nWord.value_or(0)) & kWordMask),
          "frequency word (sent " + std::to_string(m_sent.nWord.value_or(0) & kWordMask) +
              ", it reports " + std::to_string(word) + ")");
    check(m_sent.nAmplitude.has_value(), record.nAmplitudeLevel == m_sent.nAmplitude.value_or(0),
          "amplitude " + ShownAmplitude(m_sent.nAmplitude.value_or(0), m_options.decimalPoint) +
              " (it reports " + ShownAmplitude(record.nAmplitudeLevel, m_options.decimalPoint) +
              ")");
    check(m_sent.nOffset.has_value(), record.nOffsetLevel == m_sent.nOffset.value_or(0),
          "offset " + ShownOffset(m_sent.nOffset.value_or(0), m_options.decimalPoint) +
              " (it reports " + ShownOffset(record.nOffsetLevel, m_options.decimalPoint) + ")");
    check(m_sent.nFilter.has_value(), record.nFilter == m_sent.nFilter.value_or(0),
          "filter " + FilterCaption(m_sent.nFilter.value_or(0)) + " (it reports " +
              FilterCaption(record.nFilter) + ")");
    check(m_sent.nMemory.has_value(), record.nMemory == m_sent.nMemory.value_or(0),
          "memory slot " + std::to_string(m_sent.nMemory.value_or(0) + 1) + " (it reports " +
              std::to_string(record.nMemory + 1) + ")");
    m_state.Apply(record);
    if (faults.empty() || !m_options.bVerify) return kExitDone;
    m_env.err(faults);
    m_strFaults = faults;
    return kExitNotTaken;
}

int CCtlRunner::ReadStatus() {
    m_port.DropPending();
    m_bSecondAckPossible = false;  // the record's search for its first byte passes one over
    m_port.Write(std::span(&protocol::kStatusQuery, 1));
    protocol::SStatusRecord record;
    const int status = CollectRecord(record);
    if (status == kExitDone) m_state.Apply(record);
    return status;
}

// The commands of one operation go out back to back, in one write, with no read in between.
int CCtlRunner::Send(std::initializer_list<protocol::SCommand> commands) {
    // A generator that acknowledges each command of an operation may still be sending the last
    // operation's second acknowledgement, which would end this wait at once.
    if (m_bSecondAckPossible) m_port.DropPending();
    std::array<std::uint8_t, 2 * sizeof(protocol::SCommand::bytes)> bytes{};
    std::size_t nBytes = 0;
    for (const protocol::SCommand& command : commands) {
        for (const std::uint8_t byte : command.Bytes()) {
            if (nBytes < bytes.size()) bytes[nBytes++] = byte;
        }
    }
    m_port.Write(std::span<const std::uint8_t>(bytes.data(), nBytes));
    m_bSecondAckPossible = commands.size() > 1;
    return AwaitAck();
}

// The wait ends with a read whose last byte is the acknowledgement, as the panel counts it.
int CCtlRunner::AwaitAck() {
    const double deadline = m_env.nowMs() + m_options.nTimeoutMs;
    for (;;) {
        std::span<const std::uint8_t> read;
        const bool bInTime = ReadFor(deadline, read);
        if (m_bLinkLost) return LinkLost();
        if (m_bInterrupted) return Interrupted();
        if (!bInTime) break;
        if (!read.empty() && protocol::IsAck(read.back())) return kExitDone;
    }
    m_env.err("kolvane-ctl: the generator did not answer: no acknowledgement of " + m_strCommand +
              " within " + std::to_string(m_options.nTimeoutMs) + " ms\n");
    return kExitNoAnswer;
}

// Bytes before the record's first byte (a late acknowledgement, a slot report) are passed over.
int CCtlRunner::CollectRecord(protocol::SStatusRecord& record) {
    std::array<std::uint8_t, protocol::kRecordLength> bytes{};
    std::size_t nHeld = 0;
    const double deadline = m_env.nowMs() + m_options.nTimeoutMs;
    while (nHeld < bytes.size()) {
        std::span<const std::uint8_t> read;
        const bool bInTime = ReadFor(deadline, read);
        if (m_bLinkLost) return LinkLost();
        if (m_bInterrupted) return Interrupted();
        if (!bInTime) break;
        for (const std::uint8_t byte : read) {
            if (nHeld >= bytes.size()) break;
            if (nHeld == 0 && byte != protocol::kRecordStart) continue;
            bytes[nHeld++] = byte;
        }
    }
    if (nHeld == bytes.size() && protocol::IsValidRecord(bytes)) {
        record = protocol::DecodeRecord(bytes);
        return kExitDone;
    }
    m_env.err(std::string("kolvane-ctl: the generator did not answer: ") +
              (nHeld == bytes.size() ? "its status record was spoilt" : "no status record") +
              " within " + std::to_string(m_options.nTimeoutMs) + " ms\n");
    return kExitNoAnswer;
}

// One read, waiting for its first byte until the deadline; false once the deadline has passed.
bool CCtlRunner::ReadFor(double deadlineMs, std::span<const std::uint8_t>& bytes) {
    const double remaining = deadlineMs - m_env.nowMs();
    if (!(remaining > 0.0)) return false;
    // A wait of more than a day is never asked for: the time-out is bounded by the parser.
    const int nWaitMs = remaining < 1.0 ? 1 : static_cast<int>(std::min(remaining, 8.64e7));
    bytes = m_port.ReadWithin(nWaitMs);
    if (m_port.GetState() == IPort::kStateNoPort) m_bLinkLost = true;
    // A wait that ended with nothing may have been cut short by Ctrl-C: the port's waits end
    // at once then, so the next would too, until the deadline.
    if (bytes.empty() && m_env.interrupted && m_env.interrupted()) m_bInterrupted = true;
    return true;
}

int CCtlRunner::LinkLost() {
    m_env.err("kolvane-ctl: " + m_port.GetLastError() + "\n");
    return kExitPort;
}

int CCtlRunner::Interrupted() {
    m_env.err("kolvane-ctl: interrupted while waiting for the generator\n");
    return kExitInterrupted;
}

void CCtlRunner::Print(const std::string& text) {
    if (!m_options.bJson) m_env.out(text);
}
