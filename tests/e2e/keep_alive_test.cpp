// SPDX-License-Identifier: MIT
// The generator goes quiet behind a port that stays open (the emulator stopped, as a generator
// switched off behind a USB adapter): the keep-alive finds it off and the off cycle finds it on
// again. And a panel that starts before its generator finds it once it is there.
#include <QTest>

#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

constexpr int kKeepAliveTicks = CGeneratorDlg::kDefaultKeepAliveMs / CGeneratorDlg::kPollPeriodMs;
// The last answer, a keep-alive period, then a record wait that runs out: about 3 s.
constexpr int kOffWithinTicks = kKeepAliveTicks + CGeneratorDlg::kWaitTicks + 1;
// The first look for the device, its status query and the record.
constexpr int kFoundWithinTicks = 20;

TEST_F(PanelTest, StoppedEmulatorTurnsOffAndContinuedTurnsOnAgain) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    CTickProbe& probe = Panel().Probe();

    m_sim.Stop();
    const int nStopTick = probe.Ticks();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FindInTrace(probe.GeneratorTrace(), "OFF ", nStopTick) >= 0; }, kWaitMs));
    EXPECT_LE(FindInTrace(probe.GeneratorTrace(), "OFF ", nStopTick) - nStopTick, kOffWithinTicks);
    EXPECT_EQ(Panel().View().port, "Ready...") << "the port itself is still there";

    m_sim.Continue();
    const int nContinueTick = probe.Ticks();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FindInTrace(probe.GeneratorTrace(), "ON  ", nContinueTick) >= 0; }, kWaitMs))
        << m_sim.Log();
    EXPECT_LE(FindInTrace(probe.GeneratorTrace(), "ON  ", nContinueTick) - nContinueTick,
              kKeepAliveTicks);
    EXPECT_TRUE(WaitForView(StartStateView()));
}

TEST_F(PanelTest, PanelStartedBeforeTheEmulatorFindsIt) {
    m_pPanel = std::make_unique<CE2ePanel>(m_sim.LinkPath());
    ASSERT_TRUE(Panel().Start());
    CTickProbe& probe = Panel().Probe();
    ASSERT_TRUE(probe.WaitTicks(2 * CGeneratorDlg::kReopenTicks));
    EXPECT_EQ(Panel().View().port, "Not ready!");

    ASSERT_TRUE(m_sim.Start(kStartState));
    const int nStartTick = probe.Ticks();
    ASSERT_TRUE(WaitForView(StartStateView()));
    ASSERT_TRUE(probe.WaitTicks(1));  // the trace notes a label as the next tick begins
    const int nReadyTick = FindInTrace(probe.PortTrace(), "Ready...", nStartTick);
    const int nOnTick = FindInTrace(probe.GeneratorTrace(), "ON  ", nStartTick);
    ASSERT_GE(nReadyTick, 0);
    ASSERT_GE(nOnTick, 0);
    EXPECT_LE(nReadyTick - nStartTick, CGeneratorDlg::kReopenTicks + 1);
    EXPECT_LE(nOnTick - nStartTick, kFoundWithinTicks);
}

}  // namespace
