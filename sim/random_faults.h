#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "sim/fault_options.h"

// How often each fault is drawn, in percent, and how long a drawn set of faults holds.
struct CRandomFaultRates {
    int m_nSilentPercent = 10;
    int m_nDelayPercent = 30;
    std::int64_t m_nMaxDelayMs = 1500;  // now and then beyond the panel's one-second wait
    int m_nSplitPercent = 30;
    int m_nMaxSplitBytes = 5;
    int m_nStrayPercent = 15;
    int m_nCorruptPercent = 15;
    int m_nAckPerOperationPercent = 30;
    std::int64_t m_nMinHoldMs = 500;
    std::int64_t m_nMaxHoldMs = 5000;
};

// Switches faults on and off at random for a soak run. Pure and deterministic: the same seed
// and the same sequence of times give the same faults on every platform.
class CRandomFaults {
public:
    // A set of faults holds at least this long, so that a caller that sleeps until the next
    // switch never spins.
    static constexpr std::int64_t kShortestHoldMs = 10;

    explicit CRandomFaults(std::uint64_t seed, const CRandomFaultRates& rates = {});

    // Advances to nowMs (call with times that do not go back). The first call starts the clock
    // with no faults; later calls draw a new set once the current one has held its time.
    // True when a new set was drawn.
    bool Step(std::int64_t nowMs);
    const CFaultOptions& Faults() const { return m_Faults; }
    // When the next set will be drawn; nothing before the first Step.
    std::optional<std::int64_t> NextSwitchMs() const { return m_nNextSwitchMs; }

private:
    CFaultOptions Draw();
    bool Chance(int percent);
    std::int64_t Between(std::int64_t low, std::int64_t high);
    std::int64_t HoldUntil(std::int64_t nowMs);

    CRandomFaultRates m_Rates;
    std::mt19937_64 m_Random;
    CFaultOptions m_Faults;
    std::optional<std::int64_t> m_nNextSwitchMs;
};
