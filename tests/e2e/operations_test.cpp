// SPDX-License-Identifier: MIT
// Each control operation, done with the mouse or the keyboard: the emulator receives the
// commands, acknowledges them, and then holds the setting that the panel shows.
#include <QTest>
#include <functional>

#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"

namespace {

using namespace res;

struct SOperationCase {
    const char* name;
    std::function<void(CE2ePanel&)> act;
    std::vector<std::string> commands;       // as the emulator's log names them
    std::function<void(SPanelView&)> shows;  // the change from the start state's view
    // Where the generator's own record shows something else than the panel did.
    std::function<void(SPanelView&)> generatorShows = [](SPanelView&) {};
};

void PrintTo(const SOperationCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

class OperationTest : public PanelTest, public ::testing::WithParamInterface<SOperationCase> {};

TEST_P(OperationTest, GeneratorTakesWhatThePanelShows) {
    const SOperationCase& c = GetParam();
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));

    EXPECT_EQ(Operate([&] { c.act(Panel()); }, c.commands.size()), c.commands);
    SPanelView expected = StartStateView();
    c.shows(expected);
    EXPECT_EQ(Panel().View(), expected);

    c.generatorShows(expected);
    EXPECT_EQ(ShowGeneratorState(), expected) << m_sim.Log();
}

// The committed frequency is 999.99562... (the start state's word, decoded); a new wave
// converts it with its own clock.
INSTANTIATE_TEST_SUITE_P(
    E2e, OperationTest,
    ::testing::Values(SOperationCase{"TriangleRadio",
                                     [](CE2ePanel& p) { p.Click(IDC_WAVE_FIRST + 1); },
                                     {"wave select: code 2",
                                      "frequency: tuning word 7549 (999.901 Hz on wave 2)"},
                                     [](SPanelView& v) {
                                         v.nWave = 1;
                                         v.frequency = "999.901";
                                     }},
                      SOperationCase{"SawInvertedRadio",
                                     [](CE2ePanel& p) { p.Click(IDC_WAVE_FIRST + 3); },
                                     {"wave select: code 3",
                                      "frequency: tuning word -5033 (999.967 Hz on wave 3)"},
                                     [](SPanelView& v) {
                                         v.nWave = 3;
                                         v.frequency = "999.967";
                                     }},
                      // The serial wave converts the committed value, the number last set, as a bit
                      // rate; the generator runs at the rate of the whole bit period.
                      SOperationCase{
                          "SerialRadioAfterSet",
                          [](CE2ePanel& p) {
                              p.TypeFrequency("9600");
                              p.Click(IDC_SET);
                              p.Click(IDC_WAVE_FIRST + 6);
                          },
                          {"frequency: tuning word 56371 (9599.92 Hz on wave 4)",
                           "wave select: code 6",
                           "frequency: serial char 0x41, bit period 104 us (9615.38 Bd)"},
                          [](SPanelView& v) {
                              v.nWave = 6;
                              v.frequency = "9615.38";
                              v.unit = "Bd";
                          },
                          [](SPanelView& v) { v.frequency = "9615.38"; }},
                      // 115200 Bd goes out as a bit period of 8 us: the box shows that rate.
                      SOperationCase{"SerialRateTypedAndSet",
                                     [](CE2ePanel& p) {
                                         p.Click(IDC_WAVE_FIRST + 6);
                                         p.TypeFrequency("115200");
                                         p.Click(IDC_SET);
                                     },
                                     {"wave select: code 6",
                                      "frequency: serial char 0x41, bit period 1000 us (1000 Bd)",
                                      "frequency: serial char 0x41, bit period 8 us (125000 Bd)"},
                                     [](SPanelView& v) {
                                         v.nWave = 6;
                                         v.frequency = "125000";
                                         v.unit = "Bd";
                                     }},
                      SOperationCase{"SetTypedValue",
                                     [](CE2ePanel& p) {
                                         p.TypeFrequency("12.34567");
                                         p.Click(IDC_SET);
                                     },
                                     {"frequency: tuning word 72 (12.2615 Hz on wave 4)"},
                                     [](SPanelView& v) { v.frequency = "12.2615"; }},
                      SOperationCase{"EnterInFrequencyBox",
                                     [](CE2ePanel& p) {
                                         p.TypeFrequency("77777");
                                         p.PressEnterInFrequency();
                                     },
                                     {"frequency: tuning word 456708 (77776.9 Hz on wave 4)"},
                                     [](SPanelView& v) { v.frequency = "77776.9"; }},
                      SOperationCase{"Filter600Hz",
                                     [](CE2ePanel& p) { p.Click(IDC_FILTER_FIRST + 3); },
                                     {"filter 3"},
                                     [](SPanelView& v) { v.nFilter = 3; }},
                      SOperationCase{"FilterNone",
                                     [](CE2ePanel& p) { p.Click(IDC_FILTER_FIRST); },
                                     {"filter 0"},
                                     [](SPanelView& v) { v.nFilter = 0; }},
                      // A click on the groove pages by a fifth of the range (51) toward the click.
                      SOperationCase{"AmplitudeGrooveBelowThumb",
                                     [](CE2ePanel& p) { p.ClickSliderGroove(IDC_AMPLITUDE, true); },
                                     {"amplitude level 149"},
                                     [](SPanelView& v) {
                                         v.nAmplitudePos = 106;
                                         v.amplitude = "2.81";
                                     }},
                      SOperationCase{"OffsetGrooveAboveThumb",
                                     [](CE2ePanel& p) { p.ClickSliderGroove(IDC_OFFSET, false); },
                                     {"offset level 13"},
                                     [](SPanelView& v) {
                                         v.nOffsetPos = 13;
                                         v.offset = "-0.24";
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
