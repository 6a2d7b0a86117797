#include "sim/random_faults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fault sets drawn while time runs from 0 to endMs in steps of stepMs.
std::vector<CFaultOptions> run(CRandomFaults& random, std::int64_t endMs, std::int64_t stepMs) {
    std::vector<CFaultOptions> drawn;
    for (std::int64_t nowMs = 0; nowMs <= endMs; nowMs += stepMs) {
        if (random.Step(nowMs)) drawn.push_back(random.Faults());
    }
    return drawn;
}

TEST(RandomFaults, SameSeedSameFaults) {
    CRandomFaults first(42);
    CRandomFaults second(42);
    CRandomFaults other(43);
    const auto drawn = run(first, 600'000, 100);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(run(second, 600'000, 100), drawn);
    EXPECT_NE(run(other, 600'000, 100), drawn);
}

TEST(RandomFaults, StartsCleanAndHoldsEachSetItsTime) {
    CRandomFaultRates rates;
    rates.m_nMinHoldMs = 1000;
    rates.m_nMaxHoldMs = 2000;
    CRandomFaults random(7, rates);
    EXPECT_FALSE(random.Step(5000));
    EXPECT_EQ(random.Faults(), CFaultOptions{});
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
    auto count = [&drawn](bool (*has)(const CFaultOptions&)) {
        std::size_t n = 0;
        for (const auto& faults : drawn) n += has(faults) ? 1 : 0;
        return n;
    };
    const std::vector<bool (*)(const CFaultOptions&)> faults = {
        [](const CFaultOptions& f) { return f.m_bSilent; },
        [](const CFaultOptions& f) { return f.m_nDelayMs > 0; },
        [](const CFaultOptions& f) { return f.m_nSplitBytes > 0; },
        [](const CFaultOptions& f) { return f.m_bStrayByte; },
        [](const CFaultOptions& f) { return f.m_bCorruptRecord; },
        [](const CFaultOptions& f) { return f.m_bAckPerOperation; },
    };
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const std::size_t on = count(faults[i]);
        EXPECT_GT(on, 0u) << i;
        EXPECT_LT(on, drawn.size()) << i;
    }
}

TEST(RandomFaults, RatesOfZeroAndHundred) {
    CRandomFaultRates never;
    never.m_nSilentPercent = never.m_nDelayPercent = never.m_nSplitPercent = 0;
    never.m_nStrayPercent = never.m_nCorruptPercent = never.m_nAckPerOperationPercent = 0;
    CRandomFaults clean(1, never);
    for (const auto& faults : run(clean, 100'000, 100)) EXPECT_EQ(faults, CFaultOptions{});

    CRandomFaultRates always;
    always.m_nSilentPercent = always.m_nDelayPercent = always.m_nSplitPercent = 100;
    always.m_nStrayPercent = always.m_nCorruptPercent = always.m_nAckPerOperationPercent = 100;
    always.m_nMaxDelayMs = 300;
    always.m_nMaxSplitBytes = 3;
    CRandomFaults faulty(1, always);
    const auto drawn = run(faulty, 100'000, 100);
    ASSERT_FALSE(drawn.empty());
    for (const auto& faults : drawn) {
        EXPECT_TRUE(faults.m_bSilent && faults.m_bStrayByte && faults.m_bCorruptRecord &&
                    faults.m_bAckPerOperation);
        EXPECT_GE(faults.m_nDelayMs, 1);
        EXPECT_LE(faults.m_nDelayMs, 300);
        EXPECT_GE(faults.m_nSplitBytes, 1);
        EXPECT_LE(faults.m_nSplitBytes, 3);
    }
}

TEST(RandomFaults, ZeroHoldStillHoldsAMinimum) {
    CRandomFaultRates rates;
    rates.m_nMinHoldMs = 0;
    rates.m_nMaxHoldMs = 0;
    CRandomFaults random(3, rates);
    random.Step(0);
    EXPECT_EQ(random.NextSwitchMs(), CRandomFaults::kShortestHoldMs);
}

}  // namespace
