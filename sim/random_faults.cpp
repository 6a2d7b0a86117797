#include "sim/random_faults.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kPercent = 100;

}  // namespace

CRandomFaults::CRandomFaults(std::uint64_t seed, const CRandomFaultRates& rates)
    : m_Rates(rates), m_Random(seed) {}

bool CRandomFaults::Step(std::int64_t nowMs) {
    if (!m_nNextSwitchMs) {
        m_nNextSwitchMs = HoldUntil(nowMs);
        return false;
    }
    if (nowMs < *m_nNextSwitchMs) return false;
    m_Faults = Draw();
    m_nNextSwitchMs = HoldUntil(nowMs);
    return true;
}

CFaultOptions CRandomFaults::Draw() {
    // Every draw consumes the same numbers whatever comes out, so one rate does not shift
    // the others' sequences.
    CFaultOptions faults;
    faults.m_bSilent = Chance(m_Rates.m_nSilentPercent);
    const bool bDelay = Chance(m_Rates.m_nDelayPercent);
    const std::int64_t delayMs = Between(1, m_Rates.m_nMaxDelayMs);
    faults.m_nDelayMs = bDelay ? delayMs : 0;
    const bool bSplit = Chance(m_Rates.m_nSplitPercent);
    const auto splitBytes = static_cast<int>(Between(1, std::max(m_Rates.m_nMaxSplitBytes, 1)));
    faults.m_nSplitBytes = bSplit ? splitBytes : 0;
    faults.m_bStrayByte = Chance(m_Rates.m_nStrayPercent);
    faults.m_bCorruptRecord = Chance(m_Rates.m_nCorruptPercent);
    faults.m_bAckPerOperation = Chance(m_Rates.m_nAckPerOperationPercent);
    return faults;
}

bool CRandomFaults::Chance(int percent) {
    return m_Random() % kPercent < static_cast<std::uint64_t>(std::max(percent, 0));
}

std::int64_t CRandomFaults::Between(std::int64_t low, std::int64_t high) {
    const std::uint64_t draw = m_Random();
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (span == std::numeric_limits<std::uint64_t>::max()) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw % (span + 1));
}

std::int64_t CRandomFaults::HoldUntil(std::int64_t nowMs) {
    const std::int64_t shortest = std::max(m_Rates.m_nMinHoldMs, kShortestHoldMs);
    const std::int64_t holdMs = Between(shortest, std::max(m_Rates.m_nMaxHoldMs, shortest));
    if (nowMs > std::numeric_limits<std::int64_t>::max() - holdMs) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return nowMs + holdMs;
}
