// SPDX-License-Identifier: MIT
// A generator that never answers: the panel keeps asking for a record, every eleventh tick, and
// only a command that is not acknowledged turns the indicator to "OFF ".
#include <QTest>

#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

constexpr int kQueryPeriodTicks = CGeneratorDlg::kWaitTicks + 1;  // the asking tick and its wait
constexpr int kQueriesWatched = 4;

TEST_F(PanelTest, SilentGeneratorIsAskedEveryElevenTicks) {
    ASSERT_TRUE(m_sim.Start({"--silent"}));
    m_pPanel = std::make_unique<CE2ePanel>(m_sim.LinkPath());
    std::vector<int> queryTicks;
    m_sim.SetCommandListener([&](const std::string& meaning) {
        if (meaning == "status query") queryTicks.push_back(Panel().Probe().Ticks());
    });
    ASSERT_TRUE(Panel().Start());
    ASSERT_TRUE(m_sim.WaitFor("status query", kQueriesWatched));

    // The tick that logs a query is the one that sent it, or the next when the log is late.
    for (std::size_t i = 1; i < queryTicks.size(); ++i) {
        const int nPeriod = queryTicks[i] - queryTicks[i - 1];
        EXPECT_GE(nPeriod, kQueryPeriodTicks - 1) << "query " << i;
        EXPECT_LE(nPeriod, kQueryPeriodTicks + 1) << "query " << i;
    }
    // A record wait that runs out says nothing about the generator: the template text stays.
    for (const std::string& text : Panel().Probe().GeneratorTrace()) EXPECT_EQ(text, "OFF");
    EXPECT_EQ(Panel().View().port, "Ready...");
}

TEST_F(PanelTest, SilentGeneratorLetsACommandTimeOut) {
    ASSERT_TRUE(StartBoth({"--silent"}));
    ASSERT_TRUE(m_sim.WaitFor("status query"));
    CTickProbe& probe = Panel().Probe();

    const int nClickTick = probe.Ticks();
    const int nQueries = m_sim.Count("status query");
    Panel().Click(res::IDC_FILTER_FIRST + 3);
    EXPECT_TRUE(AckWaitArmed());
    EXPECT_TRUE(m_sim.WaitFor("filter 3"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FindInTrace(probe.GeneratorTrace(), "OFF ", nClickTick) >= 0; }, kWaitMs));
    EXPECT_EQ(FindInTrace(probe.GeneratorTrace(), "OFF ", nClickTick),
              nClickTick + CGeneratorDlg::kWaitTicks);
    EXPECT_EQ(FindInTrace(probe.GeneratorTrace(), "ON  "), -1);
    // Nothing is resent; the idle tick after the time-out asks for a record again.
    EXPECT_TRUE(m_sim.WaitFor("status query", nQueries + 1));
    EXPECT_EQ(m_sim.Count("filter 3"), 1);
}

}  // namespace
