// SPDX-License-Identifier: MIT
#include "sim/reply_scheduler.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Works out when each reply byte goes out and what the faults do to it on the way. Submit alters a
// record if asked and hands the bytes to Queue, which stamps each with a due time; TakeDue later
// pops those whose time has come. Due times never fall from front to back of m_pending, so its
// front tells both what is due and when to look again.
constexpr std::uint8_t kAllBits = 0xFF;
constexpr std::size_t kMaxFaultyReply = kRecordLength + 1;  // a record and its stray byte

std::int64_t notNegative(std::int64_t value) {
    return std::max<std::int64_t>(value, 0);
}

// Times near the end of the range stay there instead of wrapping into the past.
std::int64_t later(std::int64_t timeMs, std::int64_t delayMs) {
    const std::int64_t delay = notNegative(delayMs);
    // Compares against the maximum less the delay, because the sum itself could overflow, which is
    // undefined for signed numbers.
    if (timeMs > std::numeric_limits<std::int64_t>::max() - delay) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return timeMs + delay;
}

}  // namespace

CReplyScheduler::CReplyScheduler(const SFaultOptions& faults) : m_faults(faults) {}

void CReplyScheduler::SetFaults(const SFaultOptions& faults) {
    m_faults = faults;
}

void CReplyScheduler::Submit(const SReply& reply, std::int64_t nowMs) {
    Submit(reply.Bytes(), reply.IsRecord(), nowMs);
}

void CReplyScheduler::Submit(std::span<const std::uint8_t> reply, bool isRecord,
                             std::int64_t nowMs) {
    if (m_faults.bSilent || reply.empty()) return;
    if (!isRecord || reply.size() != kRecordLength) {
        Queue(reply, later(nowMs, m_faults.nDelayMs));
        return;
    }
    std::array<std::uint8_t, kMaxFaultyReply> faulty{};
    std::size_t length = 0;
    if (m_faults.bStrayByte) faulty[length++] = m_faults.nStrayByte;
    // With a stray byte the record starts at 1 and its line feed lies at index 10, without one at
    // 9.
    const std::size_t recordAt = length;
    std::copy(reply.begin(), reply.end(), faulty.begin() + static_cast<std::ptrdiff_t>(recordAt));
    length += reply.size();
    // Flipping every bit of the line feed spoils the record without touching its last byte.
    if (m_faults.bCorruptRecord) faulty[recordAt + kRecordLineFeedAt] ^= kAllBits;
    Queue({faulty.data(), length}, later(nowMs, m_faults.nDelayMs));
}

void CReplyScheduler::Queue(std::span<const std::uint8_t> bytes, std::int64_t firstDueMs) {
    // A reply that does not fit is dropped whole, so none is cut short here.
    if (m_pending.size() + bytes.size() > kMaxPendingBytes) return;
    // A later reply never overtakes an earlier one, whatever the faults did to either.
    std::int64_t dueMs =
        m_pending.empty() ? firstDueMs : std::max(firstDueMs, m_pending.back().nDueMs);
    const auto chunk = static_cast<std::size_t>(std::max(m_faults.nSplitBytes, 0));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Eleven bytes due at 1000 with chunks of 5 and a gap of 120 go out as five at 1000, five
        // at 1120 and one at 1240.
        if (chunk != 0 && i != 0 && i % chunk == 0) dueMs = later(dueMs, m_faults.nSplitGapMs);
        m_pending.push_back({dueMs, bytes[i]});
    }
}

std::size_t CReplyScheduler::TakeDue(std::int64_t nowMs, std::vector<std::uint8_t>& out) {
    std::size_t taken = 0;
    while (!m_pending.empty() && m_pending.front().nDueMs <= nowMs) {
        out.push_back(m_pending.front().nByte);
        m_pending.pop_front();
        ++taken;
    }
    return taken;
}

std::optional<std::int64_t> CReplyScheduler::NextDueMs() const {
    if (m_pending.empty()) return std::nullopt;
    return m_pending.front().nDueMs;
}
