// SPDX-License-Identifier: MIT
#include "sim/random_faults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fault sets drawn while time runs from 0 to endMs in steps of stepMs.
std::vector<SFaultOptions> run(CRandomFaults& random, std::int64_t endMs, std::int64_t stepMs) {
    std::vector<SFaultOptions> drawn;
    for (std::int64_t nowMs = 0; nowMs <= endMs; nowMs += stepMs) {
        // Step returns true just when a new set takes over, so the list has one entry per switch,
        // not per time step, and leaves out the set in force at the start.
        if (random.Step(nowMs)) drawn.push_back(random.Faults());
    }
    return drawn;
}

TEST(RandomFaults, SameSeedSameFaults) {
    CRandomFaults first(42);
    CRandomFaults second(42);
    CRandomFaults other(43);
    const auto drawn = run(first, 600'000, 100);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(run(second, 600'000, 100), drawn);
    EXPECT_NE(run(other, 600'000, 100), drawn);
}

TEST(RandomFaults, StartsCleanAndHoldsEachSetItsTime) {
    SRandomFaultRates rates;
    rates.nMinHoldMs = 1000;
    rates.nMaxHoldMs = 2000;
    CRandomFaults random(7, rates);
    // The first call only starts the clock: no switch, and no faults yet.
    EXPECT_FALSE(random.Step(5000));
    EXPECT_EQ(random.Faults(), SFaultOptions{});
    // Each round starts where the last late call left off. From 5000 the switch falls within 6000
    // to 7000; the call at 15000 makes that one switch, and the next round expects 16000 to 17000,
    // counted from the late call and not from the missed time.
    for (int i = 0; i < 50; ++i) {
        const std::int64_t startMs = 5000 + i * 10'000;
        const std::int64_t switchMs = *random.NextSwitchMs();
        EXPECT_GE(switchMs - startMs, 1000);
        EXPECT_LE(switchMs - startMs, 2000);
        EXPECT_FALSE(random.Step(switchMs - 1));
        // Called late, it switches once and holds from the late call.
        EXPECT_TRUE(random.Step(startMs + 10'000));
    }
}

TEST(RandomFaults, EveryFaultComesAndGoes) {
    CRandomFaults random(2024);
    const auto drawn = run(random, 3'600'000, 100);
    auto count = [&drawn](bool (*has)(const SFaultOptions&)) {
        std::size_t n = 0;
        for (const auto& faults : drawn) n += has(faults) ? 1 : 0;
        return n;
    };
    // The lambdas capture nothing, so they convert to plain function pointers.
    const std::vector<bool (*)(const SFaultOptions&)> faults = {
        [](const SFaultOptions& f) { return f.bSilent; },
        [](const SFaultOptions& f) { return f.nDelayMs > 0; },
        [](const SFaultOptions& f) { return f.nSplitBytes > 0; },
        [](const SFaultOptions& f) { return f.bStrayByte; },
        [](const SFaultOptions& f) { return f.bCorruptRecord; },
        [](const SFaultOptions& f) { return f.bAckPerOperation; },
    };
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const std::size_t on = count(faults[i]);
        // More than none and fewer than all: the fault appears in at least one set and is absent
        // from at least one.
        EXPECT_GT(on, 0u) << i;
        EXPECT_LT(on, drawn.size()) << i;
    }
}

TEST(RandomFaults, RatesOfZeroAndHundred) {
    SRandomFaultRates never;
    never.nSilentPercent = never.nDelayPercent = never.nSplitPercent = 0;
    never.nStrayPercent = never.nCorruptPercent = never.nAckPerOperationPercent = 0;
    CRandomFaults clean(1, never);
    for (const auto& faults : run(clean, 100'000, 100)) EXPECT_EQ(faults, SFaultOptions{});

    SRandomFaultRates always;
    always.nSilentPercent = always.nDelayPercent = always.nSplitPercent = 100;
    always.nStrayPercent = always.nCorruptPercent = always.nAckPerOperationPercent = 100;
    always.nMaxDelayMs = 300;
    always.nMaxSplitBytes = 3;
    CRandomFaults faulty(1, always);
    const auto drawn = run(faulty, 100'000, 100);
    ASSERT_FALSE(drawn.empty());
    for (const auto& faults : drawn) {
        EXPECT_TRUE(faults.bSilent && faults.bStrayByte && faults.bCorruptRecord &&
                    faults.bAckPerOperation);
        // A drawn delay or split starts at 1, as 0 would mean that the fault is off.
        EXPECT_GE(faults.nDelayMs, 1);
        EXPECT_LE(faults.nDelayMs, 300);
        EXPECT_GE(faults.nSplitBytes, 1);
        EXPECT_LE(faults.nSplitBytes, 3);
    }
}

TEST(RandomFaults, ZeroHoldStillHoldsAMinimum) {
    SRandomFaultRates rates;
    rates.nMinHoldMs = 0;
    rates.nMaxHoldMs = 0;
    CRandomFaults random(3, rates);
    random.Step(0);
    // The clock started at 0, so the next switch time equals the hold itself. A configured hold of
    // 0 is raised to the minimum, which keeps a switch from being due at every instant.
    EXPECT_EQ(random.NextSwitchMs(), CRandomFaults::kShortestHoldMs);
}

}  // namespace
