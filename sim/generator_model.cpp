// SPDX-License-Identifier: MIT
#include "sim/generator_model.h"

#include <algorithm>
#include <utility>

#include "protocol/store_guard.h"

namespace {

// Also the offset at which a memory save's guard begins.
constexpr std::size_t kParameterAt = 1;

bool isValidSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

// Keeps just the slot bits, so the same helper serves the memory select and the memory save
// commands.
int slotOf(std::uint8_t first) {
    return first & kSlotMask;
}

// The parameter byte of a two-byte command; framing guarantees it, the check keeps it safe.
std::uint8_t parameter(std::span<const std::uint8_t> command) {
    return command.size() > kParameterAt ? command[kParameterAt] : 0;
}

}  // namespace

// A guard of the wrong length stops the build here, before any save could be compared with it.
static_assert(kStoreGuard.size() == kGuardLength);

GuardBytes DefaultGuard() {
    return kStoreGuard;
}

CGeneratorModel::CGeneratorModel() : CGeneratorModel(SModelOptions{}) {}

// m_current is declared ahead of m_slots, so it is filled in the body, once the slots hold their
// factory settings. Output and m_nSlot = 0 then agree from the first status record on.
CGeneratorModel::CGeneratorModel(const SModelOptions& options)
    : m_guard(options.guard), m_nAckPolicy(options.nAckPolicy), m_slots(FactorySlots()) {
    m_current = m_slots[0];
}

void CGeneratorModel::Receive(std::span<const std::uint8_t> input, std::vector<SReply>& replies) {
    // m_framer keeps its state between calls, so a command cut in two by a read completes on a
    // later call. One call may cause no replies or several, in command order.
    for (const std::uint8_t byte : input) {
        if (m_framer.Push(byte)) Execute(m_framer.Command(), replies);
    }
}

std::vector<std::uint8_t> CGeneratorModel::Receive(std::span<const std::uint8_t> input) {
    std::vector<SReply> replies;
    // Joins the replies in order; the boundaries and kinds that SReply carries are lost, so use
    // the other overload where they matter.
    Receive(input, replies);
    std::vector<std::uint8_t> bytes;
    for (const SReply& reply : replies) {
        const auto part = reply.Bytes();
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// The order matters: the observer sees the state before the command, then a held acknowledgement
// goes out, then the command's own reply. With kPerOperation, a wave select followed by a status
// query gives 0xD3 and then the record; followed by a frequency command it gives a single 0xD3.
void CGeneratorModel::Execute(std::span<const std::uint8_t> command, std::vector<SReply>& replies) {
    if (command.empty()) return;
    if (m_observer) m_observer(command);
    const std::uint8_t first = command.front();
    // A wave select that is not followed by its frequency command was an operation of its own.
    if (m_bAckDeferred && first != kFrequencyCommand) AddAck(replies);
    // Cleared for a frequency command too, whose own acknowledgement then stands for both.
    m_bAckDeferred = false;
    if (first == kStatusQuery) {
        // The record ends in 0xD3 and so acknowledges the query itself.
        SReply record{EReplyKind::kRecord, StatusRecord(), kRecordLength};
        replies.push_back(record);
        return;
    }
    // A refused save or an unknown command changes nothing and gets no reply.
    if (!Apply(command)) return;
    // Whether this wave select gets its own acknowledgement depends on the next command, so the
    // decision is left to the next Execute.
    if (IsWaveSelect(first) && m_nAckPolicy == EAckPolicy::kPerOperation) {
        m_bAckDeferred = true;
        return;
    }
    AddAck(replies);
}

// Changes the output setting or the slots but adds no reply; Execute turns the result into an
// acknowledgement.
bool CGeneratorModel::Apply(std::span<const std::uint8_t> command) {
    const std::uint8_t first = command.front();
    if (IsWaveSelect(first)) {
        m_current.nWave = first - kWaveSelectBase;
        return true;
    }
    if (IsMemorySelect(first)) return LoadSlot(slotOf(first));
    if (IsMemorySave(first)) {
        // subspan must not start past the end. The minimum keeps the offset in range, and a guard
        // that comes out empty fails Save's length test.
        return Save(slotOf(first), command.subspan(std::min(kParameterAt, command.size())));
    }
    switch (first) {
        case kFrequencyCommand:
            // The length is tested before bytes 1 to 3 are read, so the word is replaced whole or
            // not at all.
            if (command.size() != 1 + kWordLength) return false;
            m_current.nWordHigh = command[1];
            m_current.nWordMiddle = command[2];
            m_current.nWordLow = command[3];
            return true;
        case kFilterCommand:
            m_current.nFilter = parameter(command) & kFilterMask;
            return true;
        case kAmplitudeCommand:
            m_current.nAmplitude = parameter(command);
            return true;
        case kOffsetCommand:
            m_current.nOffset = parameter(command);
            return true;
        default:
            return false;
    }
}

// Both tests come before the first write, so a refused save leaves the slot, the output and the
// current slot number as they were.
bool CGeneratorModel::Save(int slot, std::span<const std::uint8_t> guard) {
    if (!isValidSlot(slot) || guard.size() != m_guard.size()) return false;
    if (!std::equal(guard.begin(), guard.end(), m_guard.begin())) return false;
    m_slots[static_cast<std::size_t>(slot)] = m_current;
    // What is on the output is now that slot's setting.
    m_nSlot = slot;
    return true;
}

// The acknowledgement is a reply of its own with length 1, so the scheduler can time it separately
// from a record.
void CGeneratorModel::AddAck(std::vector<SReply>& replies) {
    SReply ack;
    ack.nKind = EReplyKind::kAck;
    ack.bytes[0] = kAck;
    ack.nLength = 1;
    replies.push_back(ack);
}

// The digit is returned and not added to a reply list, so the caller has to send it. A waiting
// wave select acknowledgement is not touched.
std::optional<std::uint8_t> CGeneratorModel::PressSlot(int slot) {
    if (!LoadSlot(slot)) return std::nullopt;
    return static_cast<std::uint8_t>(kSlotReportBase + slot);
}

// Copies the slot, so later commands change the output alone until a save writes it back. Shared
// by the front panel key and the memory select command.
bool CGeneratorModel::LoadSlot(int slot) {
    if (!isValidSlot(slot)) return false;
    m_current = m_slots[static_cast<std::size_t>(slot)];
    m_nSlot = slot;
    return true;
}

// m_nSlot stays, so the status record goes on naming the last slot loaded or saved even though the
// output now differs from it.
bool CGeneratorModel::SetCurrent(const SGeneratorSetting& setting) {
    if (!IsValidSetting(setting)) return false;
    m_current = setting;
    return true;
}

void CGeneratorModel::SetAckPolicy(EAckPolicy policy) {
    m_nAckPolicy = policy;
    // There is no reply list here to add to, so a waiting acknowledgement is dropped, not sent.
    if (policy == EAckPolicy::kPerCommand) m_bAckDeferred = false;
}

// An empty observer turns the reporting off, as Execute tests it before the call.
void CGeneratorModel::SetCommandObserver(CCommandObserver observer) {
    m_observer = std::move(observer);
}

std::optional<SGeneratorSetting> CGeneratorModel::Stored(int slot) const {
    if (!isValidSlot(slot)) return std::nullopt;
    return m_slots[static_cast<std::size_t>(slot)];
}

RecordBytes CGeneratorModel::StatusRecord() const {
    // Starts zeroed, so a position not set below goes out as 0.
    RecordBytes record{};
    record[0] = kRecordStart;
    record[kRecordWaveAt] = static_cast<std::uint8_t>(m_current.nWave);
    record[kRecordWordAt] = m_current.nWordHigh;
    record[kRecordWordAt + 1] = m_current.nWordMiddle;
    record[kRecordWordAt + 2] = m_current.nWordLow;
    record[kRecordOffsetAt] = m_current.nOffset;
    record[kRecordAmplitudeAt] = m_current.nAmplitude;
    record[kRecordFilterAt] = static_cast<std::uint8_t>(m_current.nFilter & kFilterMask);
    record[kRecordSlotAt] = static_cast<std::uint8_t>(m_nSlot & kSlotMask);
    record[kRecordLineFeedAt] = kRecordLineFeed;
    record[kRecordEndAt] = kAck;
    return record;
}
