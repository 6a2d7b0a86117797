// SPDX-License-Identifier: MIT
// A simulated day of the panel on the emulator with faults on the line and a user at work, then
// the recovery once the faults stop. Runs on simulated time: a day takes seconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/panel_invariants.h"
#include "res/resource.h"
#include "tests/soak/shown_state.h"
#include "tests/soak/soak_bench.h"

namespace {

constexpr int kDayTicks = 24 * 60 * 60 * 10;  // 100 ms ticks
// Any fixed seed; KOLVANE_SOAK_SEED runs another day.
constexpr std::uint64_t kSeed = 20240611;
// What the faults hold back drains within a few seconds.
constexpr int kMostDrainTicks = 600;
constexpr int kMostRecoveryTicks = 100;
constexpr int kMostRecordsToRecover = 2;
// A day of these faults loses the generator and finds it again thousands of times; far fewer
// would mean the faults never reached the panel.
constexpr int kFewestLosses = 100;

std::uint64_t soakSeed() {
    const char* text = std::getenv("KOLVANE_SOAK_SEED");
    return text && *text ? std::strtoull(text, nullptr, 0) : kSeed;
}

testing::AssertionResult invariantsHold(const CSoakBench& bench, bool bAfterSend, int nTick) {
    if (const char* broken = BrokenPanelInvariant(bench.Dlg(), bAfterSend)) {
        return testing::AssertionFailure()
               << broken << " at tick " << nTick << (bAfterSend ? ", after a send" : "");
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult runFaultyDay(CSoakBench& bench) {
    for (int nTick = 0; nTick < kDayTicks; ++nTick) {
        const bool bSent = bench.MaybeOperate();
        if (auto held = invariantsHold(bench, bSent, nTick); !held) return held;
        bench.Tick();
        if (auto held = invariantsHold(bench, false, nTick); !held) return held;
    }
    return testing::AssertionSuccess();
}

bool tickUntilQuiet(CSoakBench& bench) {
    for (int nTick = 0; !bench.LineQuiet(); ++nTick) {
        if (nTick == kMostDrainTicks) return false;
        bench.Tick();
    }
    return true;
}

std::string mismatch(const CSoakBench& bench) {
    return ShownStateMismatch(bench.Window(), bench.Model().StatusRecord());
}

TEST(SoakTest, DayOfFaultsKeepsTheInvariantsAndEndsShowingTheGenerator) {
    const std::uint64_t nSeed = soakSeed();
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    CSoakBench bench(nSeed);
    ASSERT_TRUE(runFaultyDay(bench));
    EXPECT_GE(bench.Losses(), kFewestLosses);
    EXPECT_GE(bench.Recoveries(), kFewestLosses);

    bench.StopFaults();
    ASSERT_TRUE(tickUntilQuiet(bench)) << "the line never went quiet";
    const int nQueriesBefore = bench.StatusQueries();
    // Let the wait in progress end. A panel that counts the generator as off asks by itself;
    // one that counts it as on asks only after a slot report, so the bench presses the
    // generator's slot button, as someone at the bench would.
    for (int i = 0; i <= CGeneratorDlg::kWaitTicks; ++i) bench.Tick();
    if (bench.Window().GetText(res::IDC_GENERATOR_STATUS) == "ON  " && !mismatch(bench).empty()) {
        bench.PressCurrentSlot();
    }
    for (int nTick = 0; nTick < kMostRecoveryTicks && !mismatch(bench).empty(); ++nTick) {
        bench.Tick();
        ASSERT_TRUE(invariantsHold(bench, false, nTick));
    }
    EXPECT_EQ(mismatch(bench), "");
    EXPECT_LE(bench.StatusQueries() - nQueriesBefore, kMostRecordsToRecover);
}

}  // namespace
