// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e_panel.h"
#include "tests/e2e/emulator_process.h"
#include "tests/e2e/panel_view.h"

// The emulator's start state in most tests: square wave at about 1000 Hz, offset 64,
// amplitude 200, filter "8 kHz", memory slot "4" (3). No factory slot holds it.
extern const QStringList kStartState;
// The panel once the start state's record is on it.
SPanelView StartStateView();

// The emulator as a child process and the panel on its terminal.
class PanelTest : public ::testing::Test {
protected:
    // Starts from an empty settings store, as a first run of the program would.
    void SetUp() override;
    void TearDown() override;

    // Starts the emulator with these options, then the panel on it; false when either failed.
    bool StartBoth(const QStringList& simOptions = kStartState);
    // Lets the event loop run until the panel shows this.
    ::testing::AssertionResult WaitForView(const SPanelView& expected);
    // An operation has just sent: its acknowledgement wait must be armed now.
    ::testing::AssertionResult AckWaitArmed();
    // Runs an operation, which must arm the acknowledgement wait and see it end with the
    // generator's acknowledgement ("ON  "), not run out. Returns the commands the emulator
    // received from then on, once nCount of them have come.
    std::vector<std::string> Operate(const std::function<void()>& action, std::size_t nCount);
    // Blanks the panel and has it ask the generator for a status record: what it shows then
    // is the generator's own state.
    SPanelView ShowGeneratorState();

    CE2ePanel& Panel() { return *m_pPanel; }

    CEmulatorProcess m_sim;
    std::unique_ptr<CE2ePanel> m_pPanel;
};
