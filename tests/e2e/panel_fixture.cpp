// SPDX-License-Identifier: MIT
#include "tests/e2e/panel_fixture.h"

#include <QFile>
#include <QTest>
#include <algorithm>

#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "tests/e2e/wait_limits.h"

// Gives the end-to-end tests one known setting, as emulator options and as the panel view it
// should lead to, and the steps to drive and check both sides. A test starts the pair, waits for
// the start view, then sends operations, which are judged by the emulator's command log and the
// panel's own wait state. Both waits and checks run on the test's thread, so the panel moves on
// only while the event loop is run.
const QStringList kStartState = {"--wave",      "4",   "--frequency-word", "5872", "--offset", "64",
                                 "--amplitude", "200", "--filter",         "2",    "--slot",   "3"};

SPanelView StartStateView() {
    SPanelView v;
    v.nWave = 4;
    v.nFilter = 2;
    v.nMemory = 3;
    v.frequency = "999.996";  // word 5872 at the square clock
    v.unit = "Hz";
    v.nAmplitudePos = 55;  // the top is the largest amplitude: 255 - 200
    v.amplitude = "3.78";
    v.nOffsetPos = 64;
    v.offset = "-1.20";
    v.port = "Ready...";
    // Views are compared as exact text, so the two trailing spaces belong to the label.
    v.generator = "ON  ";
    return v;
}

void PanelTest::SetUp() {
    QFile::remove(CQtProfileStore().Location());
}

void PanelTest::TearDown() {
    // Drops any hook a test has set, so that it can't reach into the next one.
    SetModalHook({});
    // Null when the test ended before a panel was made, for instance because the emulator failed
    // to start.
    if (m_pPanel) {
        EXPECT_EQ(m_pPanel->Warnings(), std::vector<std::string>{});
    }
    m_pPanel.reset();
}

bool PanelTest::StartBoth(const QStringList& simOptions) {
    // The emulator comes first because the panel is built on its link path; on failure no panel
    // exists and Panel() must not be used.
    if (!m_sim.Start(simOptions)) return false;
    m_pPanel = std::make_unique<CE2ePanel>(m_sim.LinkPath());
    return m_pPanel->Start();
}

::testing::AssertionResult PanelTest::WaitForView(const SPanelView& expected) {
    if (QTest::qWaitFor([&] { return m_pPanel->View() == expected; }, kWaitMs)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the panel shows " << ::testing::PrintToString(m_pPanel->View()) << "\n  not "
           << ::testing::PrintToString(expected) << "\nemulator log:\n"
           << m_sim.Log();
}

::testing::AssertionResult PanelTest::AckWaitArmed() {
    const CGeneratorDlg& dlg = m_pPanel->Dlg();
    // The full count is required, so this has to run before a tick can lower it.
    if (dlg.Session().Wait().eExpect == EExpect::kAck &&
        dlg.Session().Wait().nTicks == CGeneratorDlg::kWaitTicks) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no acknowledgement wait is armed (expect "
                                         << static_cast<int>(dlg.Session().Wait().eExpect)
                                         << ", ticks " << dlg.Session().Wait().nTicks << ")";
}

std::vector<std::string> PanelTest::Operate(const std::function<void()>& action,
                                            std::size_t nCount) {
    // Counted before the action, so that earlier commands, such as the start-up query, stay out of
    // the result.
    const std::size_t nBefore = m_sim.Commands().size();
    action();
    EXPECT_TRUE(AckWaitArmed());
    // A memory select's acknowledgement starts a record wait at once; that one ends too.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_pPanel->Dlg().Session().Wait().nTicks == 0; }, kWaitMs));
    // The tick count is 0 after an answer and after a timeout alike; the label tells them apart.
    EXPECT_EQ(m_pPanel->View().generator, "ON  ") << "the wait ran out";
    EXPECT_TRUE(m_sim.WaitForCommands(nBefore + nCount)) << m_sim.Log();
    const auto& all = m_sim.Commands();
    // Commands beyond nCount are returned too, so a surplus one fails the caller's comparison. The
    // min keeps the start iterator in range.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(nBefore, all.size())), all.end()};
}

SPanelView PanelTest::ShowGeneratorState() {
    const int nQueries = m_sim.Count("status query");
    // Blanking also replaces the generator label, so the "ON  " awaited below must have been
    // written afterwards.
    BlankPanelView(m_pPanel->Window());
    // The panel asks on its own only when it has a reason (start-up, a memory select, a silent
    // generator); this is the ask of its idle tick.
    m_pPanel->Dlg().Session().RequestStatus();
    EXPECT_TRUE(m_sim.WaitFor("status query", nQueries + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pPanel->View().generator == "ON  "; }, kWaitMs))
        << m_sim.Log();
    return m_pPanel->View();
}
