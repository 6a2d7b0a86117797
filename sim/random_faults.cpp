// SPDX-License-Identifier: MIT
#include "sim/random_faults.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kPercent = 100;

}  // namespace

CRandomFaults::CRandomFaults(std::uint64_t seed, const SRandomFaultRates& rates)
    : m_rates(rates), m_random(seed) {}

bool CRandomFaults::Step(std::int64_t nowMs) {
    // The first call only sets the time of the first switch, so the faults in force at the start
    // last for one hold.
    if (!m_nNextSwitchMs) {
        m_nNextSwitchMs = HoldUntil(nowMs);
        return false;
    }
    if (nowMs < *m_nNextSwitchMs) return false;
    m_faults = Draw();
    // Counted from now and not from the missed time, so a late call makes one switch and does not
    // catch up on several.
    m_nNextSwitchMs = HoldUntil(nowMs);
    return true;
}

SFaultOptions CRandomFaults::Draw() {
    // Every draw consumes the same numbers whatever comes out, so one rate does not shift
    // the others' sequences.
    SFaultOptions faults;
    // Eight numbers are used per draw, in this order; swapping two calls changes what a seed
    // produces.
    faults.bSilent = Chance(m_rates.nSilentPercent);
    const bool bDelay = Chance(m_rates.nDelayPercent);
    const std::int64_t delayMs = Between(1, m_rates.nMaxDelayMs);
    faults.nDelayMs = bDelay ? delayMs : 0;
    const bool bSplit = Chance(m_rates.nSplitPercent);
    const auto splitBytes = static_cast<int>(Between(1, std::max(m_rates.nMaxSplitBytes, 1)));
    faults.nSplitBytes = bSplit ? splitBytes : 0;
    faults.bStrayByte = Chance(m_rates.nStrayPercent);
    faults.bCorruptRecord = Chance(m_rates.nCorruptPercent);
    faults.bAckPerOperation = Chance(m_rates.nAckPerOperationPercent);
    return faults;
}

bool CRandomFaults::Chance(int percent) {
    // At 30 percent the remainders 0 to 29 of 0 to 99 count as a hit. Zero or less never hits, 100
    // or more always does.
    return m_random() % kPercent < static_cast<std::uint64_t>(std::max(percent, 0));
}

std::int64_t CRandomFaults::Between(std::int64_t low, std::int64_t high) {
    // Drawn before the range test, so that an empty range uses up a number too.
    const std::uint64_t draw = m_random();
    if (high <= low) return low;
    // Unsigned, because the distance between two signed limits may not fit in a signed value. From
    // 1 to 5 the span is 4, and draw % 5 added to 1 gives 1 to 5.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    // Here span + 1 would wrap to 0 and the remainder would divide by zero; every draw already
    // fits the range.
    if (span == std::numeric_limits<std::uint64_t>::max()) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + draw % (span + 1));
}

std::int64_t CRandomFaults::HoldUntil(std::int64_t nowMs) {
    // kShortestHoldMs overrides a smaller configured minimum, and a maximum below the result gives
    // a hold of fixed length.
    const std::int64_t shortest = std::max(m_rates.nMinHoldMs, kShortestHoldMs);
    const std::int64_t holdMs = Between(shortest, std::max(m_rates.nMaxHoldMs, shortest));
    // Compares by subtraction, since the sum itself could overflow; a time past the limit stays at
    // the limit.
    if (nowMs > std::numeric_limits<std::int64_t>::max() - holdMs) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return nowMs + holdMs;
}
