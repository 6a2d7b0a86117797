// SPDX-License-Identifier: MIT
// Memory slots: selecting one brings its stored setting onto the panel; Save stores the current
// setting, but only when the generator's store guard matches the panel's.
#include <QTest>

#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

using namespace res;

SPanelView slotView(int nSlot, int nWave, const char* frequency, const char* unit, int nAmplitude,
                    const char* amplitude, int nOffset, const char* offset, int nFilter) {
    SPanelView v;
    v.nWave = nWave;
    v.nFilter = nFilter;
    v.nMemory = nSlot;
    v.frequency = frequency;
    v.unit = unit;
    v.nAmplitudePos = 255 - nAmplitude;
    v.amplitude = amplitude;
    v.nOffsetPos = nOffset;
    v.offset = offset;
    v.port = "Ready...";
    v.generator = "ON  ";
    return v;
}

// What the emulator's slots hold when it leaves the factory, as the panel shows them.
SPanelView factorySlot(int nSlot) {
    switch (nSlot) {
        case 0:  // sine, word 7549
            return slotView(0, 0, "999.901", "Hz", 53, "1.00", 0, "0.00", 0);
        case 1:  // triangle, word 3774
            return slotView(1, 1, "499.884", "Hz", 106, "2.00", 10, "-0.18", 1);
        case 3:  // inverted saw, word -10066
            return slotView(3, 3, "1999.93", "Hz", 160, "3.02", 0, "0.00", 0);
        case 4:  // square, word 58720
            return slotView(4, 4, "9999.96", "Hz", 200, "3.78", 64, "-1.20", 1);
        case 6:  // serial "A", bit period 104 us
            return slotView(6, 6, "9615.38", "Bd", 180, "3.40", 100, "-1.89", 3);
        default:
            return {};
    }
}

std::string selectCommand(int nSlot) {
    return "memory select: slot " + std::to_string(nSlot);
}

class MemorySelectTest : public PanelTest, public ::testing::WithParamInterface<int> {};

// The acknowledgement of the select is followed by the status query, and the record puts the
// slot's setting on every control.
TEST_P(MemorySelectTest, BringsTheSlotsSetting) {
    const int nSlot = GetParam();
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    EXPECT_EQ(Operate([&] { Panel().Click(IDC_MEMORY_FIRST + nSlot); }, 2),
              (std::vector<std::string>{selectCommand(nSlot), "status query"}));
    EXPECT_TRUE(WaitForView(factorySlot(nSlot)));
}

INSTANTIATE_TEST_SUITE_P(E2e, MemorySelectTest, ::testing::Values(1, 6));

// A slot chosen on the generator's own front panel is reported as a digit; the panel selects
// it and asks for the record.
TEST_F(PanelTest, FrontPanelKeyBringsTheSlotsSetting) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    m_sim.PressKey(5);  // slot 4
    EXPECT_TRUE(m_sim.WaitFor("status query", 2));
    EXPECT_TRUE(WaitForView(factorySlot(4)));
}

TEST_F(PanelTest, SavedSlotComesBackAfterAnotherSlot) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    EXPECT_EQ(Operate([&] { Panel().Click(IDC_SAVE); }, 1),
              std::vector<std::string>{"memory save: slot 3"});

    Operate([&] { Panel().Click(IDC_MEMORY_FIRST); }, 2);
    EXPECT_TRUE(WaitForView(factorySlot(0)));
    Operate([&] { Panel().Click(IDC_MEMORY_FIRST + 3); }, 2);
    EXPECT_TRUE(WaitForView(StartStateView()));
}

// A generator built with another guard stores nothing and stays silent: the wait runs out.
TEST_F(PanelTest, SaveWithAWrongGuardIsNotStored) {
    ASSERT_TRUE(StartBoth(kStartState + QStringList{"--guard", "1,2,3,4"}));
    ASSERT_TRUE(WaitForView(StartStateView()));
    CTickProbe& probe = Panel().Probe();

    const int nSaveTick = probe.Ticks();
    Panel().Click(IDC_SAVE);
    EXPECT_TRUE(AckWaitArmed());
    EXPECT_TRUE(m_sim.WaitFor("memory save: slot 3 refused, wrong guard"));
    // The tenth tick after the command gives up; the next ones ask for a record again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FindInTrace(probe.GeneratorTrace(), "OFF ", nSaveTick) >= 0; }, kWaitMs));
    EXPECT_EQ(FindInTrace(probe.GeneratorTrace(), "OFF ", nSaveTick),
              nSaveTick + CGeneratorDlg::kWaitTicks);
    EXPECT_TRUE(WaitForView(StartStateView()));

    Operate([&] { Panel().Click(IDC_MEMORY_FIRST); }, 2);
    EXPECT_TRUE(WaitForView(factorySlot(0)));
    Operate([&] { Panel().Click(IDC_MEMORY_FIRST + 3); }, 2);
    EXPECT_TRUE(WaitForView(factorySlot(3)));
}

}  // namespace
