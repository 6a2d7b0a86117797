// SPDX-License-Identifier: MIT
// The emulator goes away under a running panel: the panel notices at its next tick, shows
// "Not ready!", and goes on running without spinning on the dead terminal.
#include <sys/resource.h>

#include <QTest>

#include "qt/qt_window.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

constexpr int kWatchMs = 2000;
// Idle, the panel needs a few milliseconds of processor time a second; spinning on the
// terminal would take all of it. The bound is far from both.
constexpr double kMaxBusyShare = 0.5;

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST_F(PanelTest, LostEmulatorShowsNotReadyWithoutSpinning) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    CTickProbe& probe = Panel().Probe();

    ASSERT_TRUE(m_sim.Terminate()) << m_sim.Log();
    const int nGoneTick = probe.Ticks();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FindInTrace(probe.PortTrace(), "Not ready!", nGoneTick) >= 0; }, kWaitMs));
    // The tick that reads the closed terminal drops the device; the next one shows it.
    EXPECT_LE(FindInTrace(probe.PortTrace(), "Not ready!", nGoneTick) - nGoneTick, 2);
    EXPECT_EQ(Panel().View().generator, "OFF ");

    const double dBefore = processorSeconds();
    const int nTicksBefore = probe.Ticks();
    QTest::qWait(kWatchMs);
    const double dBusy = processorSeconds() - dBefore;
    EXPECT_LT(dBusy, kMaxBusyShare * kWatchMs / 1000.0);
    EXPECT_GT(probe.Ticks(), nTicksBefore);
    EXPECT_TRUE(Panel().Window().isVisible());
    EXPECT_EQ(Panel().View().port, "Not ready!");
}

}  // namespace
