// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "sim/fault_options.h"

// How often each fault is drawn, in percent, and how long a drawn set of faults holds.
struct SRandomFaultRates {
    int nSilentPercent = 10;
    int nDelayPercent = 30;
    std::int64_t nMaxDelayMs = 1500;  // now and then beyond the panel's one-second wait
    int nSplitPercent = 30;
    int nMaxSplitBytes = 5;
    int nStrayPercent = 15;
    int nCorruptPercent = 15;
    int nAckPerOperationPercent = 30;
    std::int64_t nMinHoldMs = 500;
    std::int64_t nMaxHoldMs = 5000;
};

// Switches faults on and off at random for a soak run. Pure and deterministic: the same seed
// and the same sequence of times give the same faults on every platform.
class CRandomFaults {
public:
    // A set of faults holds at least this long, so that a caller that sleeps until the next
    // switch never spins.
    static constexpr std::int64_t kShortestHoldMs = 10;

    explicit CRandomFaults(std::uint64_t seed, const SRandomFaultRates& rates = {});

    // Advances to nowMs (call with times that do not go back). The first call starts the clock
    // with no faults; later calls draw a new set once the current one has held its time.
    // True when a new set was drawn.
    bool Step(std::int64_t nowMs);
    const SFaultOptions& Faults() const { return m_faults; }
    // When the next set will be drawn; nothing before the first Step.
    std::optional<std::int64_t> NextSwitchMs() const { return m_nNextSwitchMs; }

private:
    SFaultOptions Draw();
    bool Chance(int percent);
    std::int64_t Between(std::int64_t low, std::int64_t high);
    std::int64_t HoldUntil(std::int64_t nowMs);

    SRandomFaultRates m_rates;
    std::mt19937_64 m_random;
    SFaultOptions m_faults;
    std::optional<std::int64_t> m_nNextSwitchMs;
};
