// SPDX-License-Identifier: MIT
// Start-up against the emulator: the port opens, the first ticks ask for the status record and
// the record's setting shows on every control of the panel.
#include <QTest>

#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

// Until the first record the panel shows its own defaults: no radio chosen, nothing decoded.
SPanelView beforeFirstRecord() {
    SPanelView v;
    v.frequency = "1000";
    v.unit = "Hz/Bd";
    v.nAmplitudePos = 255;
    v.amplitude = "0.00";
    v.nOffsetPos = 0;
    v.offset = "0.00";
    v.port = "Ready...";
    v.generator = "OFF";
    return v;
}

TEST_F(PanelTest, StartUpAsksForTheRecordAndShowsIt) {
    ASSERT_TRUE(m_sim.Start(kStartState));
    int nQueryTick = -1;
    m_pPanel = std::make_unique<CE2ePanel>(m_sim.LinkPath());
    m_sim.SetCommandListener([&](const std::string& meaning) {
        if (meaning == "status query" && nQueryTick < 0) nQueryTick = Panel().Probe().Ticks();
    });
    ASSERT_TRUE(Panel().Start());
    EXPECT_EQ(Panel().StartUpView(), beforeFirstRecord());

    EXPECT_TRUE(WaitForView(StartStateView()));
    // The first tick asks (its log line may come in as the next tick begins); the query is the
    // first thing the generator hears.
    EXPECT_GE(nQueryTick, 1);
    EXPECT_LE(nQueryTick, 2);
    ASSERT_FALSE(m_sim.Commands().empty());
    EXPECT_EQ(m_sim.Commands().front(), "status query");
    // The answer came, so there is no reason to ask again.
    EXPECT_TRUE(Panel().Probe().WaitTicks(CGeneratorDlg::kWaitTicks + 2));
    EXPECT_EQ(m_sim.Count("status query"), 1);
}

struct SStartCase {
    const char* name;
    QStringList options;
    int nWave;
    const char* frequency;
    const char* unit;
};

void PrintTo(const SStartCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

class StartStateTest : public PanelTest, public ::testing::WithParamInterface<SStartCase> {};

// The record's wave code and word decide the radio, the number and its unit.
TEST_P(StartStateTest, RecordSelectsWaveAndUnit) {
    const SStartCase& c = GetParam();
    ASSERT_TRUE(StartBoth(c.options));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().View().generator == "ON  "; }, kWaitMs))
        << m_sim.Log();
    const SPanelView view = Panel().View();
    EXPECT_EQ(view.nWave, c.nWave);
    EXPECT_EQ(view.frequency, c.frequency);
    EXPECT_EQ(view.unit, c.unit);
}

INSTANTIATE_TEST_SUITE_P(
    E2e, StartStateTest,
    ::testing::Values(
        // A negative word is the inverted saw; the box shows its magnitude.
        SStartCase{"SawInverted", {"--wave", "3", "--frequency-word", "-5033"}, 3, "999.967", "Hz"},
        SStartCase{"Saw", {"--wave", "3", "--frequency-word", "5033"}, 2, "999.967", "Hz"},
        // Serial waves carry a bit period: 104 us is 9615.38 Bd.
        SStartCase{"SerialInverted",
                   {"--wave", "7", "--serial-char", "0x55", "--bit-period", "104"},
                   7,
                   "9615.38",
                   "Bd"},
        // The video wave has one frequency, whatever its word.
        SStartCase{"Video", {"--wave", "5", "--frequency-word", "1234"}, 5, "15625", "Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
