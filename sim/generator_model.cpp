#include "sim/generator_model.h"

#include <algorithm>
#include <utility>

#include "generator/store_guard.h"

namespace {

constexpr std::size_t kParameterAt = 1;

bool isValidSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

int slotOf(std::uint8_t first) {
    return first & kSlotMask;
}

// The parameter byte of a two-byte command; framing guarantees it, the check keeps it safe.
std::uint8_t parameter(std::span<const std::uint8_t> command) {
    return command.size() > kParameterAt ? command[kParameterAt] : 0;
}

}  // namespace

static_assert(kStoreGuard.size() == kGuardLength);

CGuard DefaultGuard() {
    return kStoreGuard;
}

CGeneratorModel::CGeneratorModel() : CGeneratorModel(CModelOptions{}) {}

CGeneratorModel::CGeneratorModel(const CModelOptions& options)
    : m_abGuard(options.m_abGuard), m_nAckPolicy(options.m_nAckPolicy), m_aSlots(FactorySlots()) {
    m_Current = m_aSlots[0];
}

void CGeneratorModel::Receive(std::span<const std::uint8_t> input, std::vector<CReply>& replies) {
    for (const std::uint8_t byte : input) {
        if (m_Framer.Push(byte)) Execute(m_Framer.Command(), replies);
    }
}

std::vector<std::uint8_t> CGeneratorModel::Receive(std::span<const std::uint8_t> input) {
    std::vector<CReply> replies;
    Receive(input, replies);
    std::vector<std::uint8_t> bytes;
    for (const CReply& reply : replies) {
        const auto part = reply.Bytes();
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

void CGeneratorModel::Execute(std::span<const std::uint8_t> command, std::vector<CReply>& replies) {
    if (command.empty()) return;
    if (m_fnObserver) m_fnObserver(command);
    const std::uint8_t first = command.front();
    // A wave select that is not followed by its frequency command was an operation of its own.
    if (m_bAckDeferred && first != kFrequencyCommand) AddAck(replies);
    m_bAckDeferred = false;
    if (first == kStatusQuery) {
        // The record ends in 0xD3 and so acknowledges the query itself.
        CReply record{EReplyKind::kRecord, StatusRecord(), kRecordLength};
        replies.push_back(record);
        return;
    }
    if (!Apply(command)) return;
    if (IsWaveSelect(first) && m_nAckPolicy == EAckPolicy::kPerOperation) {
        m_bAckDeferred = true;
        return;
    }
    AddAck(replies);
}

bool CGeneratorModel::Apply(std::span<const std::uint8_t> command) {
    const std::uint8_t first = command.front();
    if (IsWaveSelect(first)) {
        m_Current.m_nWave = first - kWaveSelectBase;
        return true;
    }
    if (IsMemorySelect(first)) return LoadSlot(slotOf(first));
    if (IsMemorySave(first)) {
        return Save(slotOf(first), command.subspan(std::min(kParameterAt, command.size())));
    }
    switch (first) {
        case kFrequencyCommand:
            if (command.size() != 1 + kWordLength) return false;
            m_Current.m_nWordHigh = command[1];
            m_Current.m_nWordMiddle = command[2];
            m_Current.m_nWordLow = command[3];
            return true;
        case kFilterCommand:
            m_Current.m_nFilter = parameter(command) & kFilterMask;
            return true;
        case kAmplitudeCommand:
            m_Current.m_nAmplitude = parameter(command);
            return true;
        case kOffsetCommand:
            m_Current.m_nOffset = parameter(command);
            return true;
        default:
            return false;
    }
}

bool CGeneratorModel::Save(int slot, std::span<const std::uint8_t> guard) {
    if (!isValidSlot(slot) || guard.size() != m_abGuard.size()) return false;
    if (!std::equal(guard.begin(), guard.end(), m_abGuard.begin())) return false;
    m_aSlots[static_cast<std::size_t>(slot)] = m_Current;
    // What is on the output is now that slot's setting.
    m_nSlot = slot;
    return true;
}

void CGeneratorModel::AddAck(std::vector<CReply>& replies) {
    CReply ack;
    ack.m_nKind = EReplyKind::kAck;
    ack.m_abBytes[0] = kAck;
    ack.m_nLength = 1;
    replies.push_back(ack);
}

std::optional<std::uint8_t> CGeneratorModel::PressSlot(int slot) {
    if (!LoadSlot(slot)) return std::nullopt;
    return static_cast<std::uint8_t>(kSlotReportBase + slot);
}

bool CGeneratorModel::LoadSlot(int slot) {
    if (!isValidSlot(slot)) return false;
    m_Current = m_aSlots[static_cast<std::size_t>(slot)];
    m_nSlot = slot;
    return true;
}

bool CGeneratorModel::SetCurrent(const CGeneratorSetting& setting) {
    if (!IsValidSetting(setting)) return false;
    m_Current = setting;
    return true;
}

void CGeneratorModel::SetAckPolicy(EAckPolicy policy) {
    m_nAckPolicy = policy;
    if (policy == EAckPolicy::kPerCommand) m_bAckDeferred = false;
}

void CGeneratorModel::SetCommandObserver(CCommandObserver observer) {
    m_fnObserver = std::move(observer);
}

std::optional<CGeneratorSetting> CGeneratorModel::Stored(int slot) const {
    if (!isValidSlot(slot)) return std::nullopt;
    return m_aSlots[static_cast<std::size_t>(slot)];
}

CStatusRecord CGeneratorModel::StatusRecord() const {
    CStatusRecord record{};
    record[0] = kRecordStart;
    record[kRecordWaveAt] = static_cast<std::uint8_t>(m_Current.m_nWave);
    record[kRecordWordAt] = m_Current.m_nWordHigh;
    record[kRecordWordAt + 1] = m_Current.m_nWordMiddle;
    record[kRecordWordAt + 2] = m_Current.m_nWordLow;
    record[kRecordOffsetAt] = m_Current.m_nOffset;
    record[kRecordAmplitudeAt] = m_Current.m_nAmplitude;
    record[kRecordFilterAt] = static_cast<std::uint8_t>(m_Current.m_nFilter & kFilterMask);
    record[kRecordSlotAt] = static_cast<std::uint8_t>(m_nSlot & kSlotMask);
    record[kRecordLineFeedAt] = kRecordLineFeed;
    record[kRecordEndAt] = kAck;
    return record;
}
