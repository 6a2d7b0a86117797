#include "sim/reply_scheduler.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::uint8_t kAllBits = 0xFF;
constexpr std::size_t kMaxFaultyReply = kRecordLength + 1;  // a record and its stray byte

std::int64_t notNegative(std::int64_t value) {
    return std::max<std::int64_t>(value, 0);
}

// Times near the end of the range stay there instead of wrapping into the past.
std::int64_t later(std::int64_t timeMs, std::int64_t delayMs) {
    const std::int64_t delay = notNegative(delayMs);
    if (timeMs > std::numeric_limits<std::int64_t>::max() - delay) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return timeMs + delay;
}

}  // namespace

CReplyScheduler::CReplyScheduler(const CFaultOptions& faults) : m_Faults(faults) {}

void CReplyScheduler::SetFaults(const CFaultOptions& faults) {
    m_Faults = faults;
}

void CReplyScheduler::Submit(const CReply& reply, std::int64_t nowMs) {
    Submit(reply.Bytes(), reply.IsRecord(), nowMs);
}

void CReplyScheduler::Submit(std::span<const std::uint8_t> reply, bool isRecord,
                             std::int64_t nowMs) {
    if (m_Faults.m_bSilent || reply.empty()) return;
    if (!isRecord || reply.size() != kRecordLength) {
        Queue(reply, later(nowMs, m_Faults.m_nDelayMs));
        return;
    }
    std::array<std::uint8_t, kMaxFaultyReply> faulty{};
    std::size_t length = 0;
    if (m_Faults.m_bStrayByte) faulty[length++] = m_Faults.m_nStrayByte;
    const std::size_t recordAt = length;
    std::copy(reply.begin(), reply.end(), faulty.begin() + static_cast<std::ptrdiff_t>(recordAt));
    length += reply.size();
    // Flipping every bit of the line feed spoils the record without touching its last byte.
    if (m_Faults.m_bCorruptRecord) faulty[recordAt + kRecordLineFeedAt] ^= kAllBits;
    Queue({faulty.data(), length}, later(nowMs, m_Faults.m_nDelayMs));
}

void CReplyScheduler::Queue(std::span<const std::uint8_t> bytes, std::int64_t firstDueMs) {
    if (m_qPending.size() + bytes.size() > kMaxPendingBytes) return;
    // A later reply never overtakes an earlier one, whatever the faults did to either.
    std::int64_t dueMs =
        m_qPending.empty() ? firstDueMs : std::max(firstDueMs, m_qPending.back().m_nDueMs);
    const auto chunk = static_cast<std::size_t>(std::max(m_Faults.m_nSplitBytes, 0));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (chunk != 0 && i != 0 && i % chunk == 0) dueMs = later(dueMs, m_Faults.m_nSplitGapMs);
        m_qPending.push_back({dueMs, bytes[i]});
    }
}

std::size_t CReplyScheduler::TakeDue(std::int64_t nowMs, std::vector<std::uint8_t>& out) {
    std::size_t taken = 0;
    while (!m_qPending.empty() && m_qPending.front().m_nDueMs <= nowMs) {
        out.push_back(m_qPending.front().m_nByte);
        m_qPending.pop_front();
        ++taken;
    }
    return taken;
}

std::optional<std::int64_t> CReplyScheduler::NextDueMs() const {
    if (m_qPending.empty()) return std::nullopt;
    return m_qPending.front().m_nDueMs;
}
