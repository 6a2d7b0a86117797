// SPDX-License-Identifier: MIT
// A device on a cable that gets pulled, an adapter another program holds, a device that does
// not exist: the panel says so, keeps working, and finds the device again.
#include <malloc.h>

#include <QDir>
#include <QTest>

#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/wait_limits.h"

#if defined(__SANITIZE_ADDRESS__)
// The tests take the device away in different ways and read the panel's port text and its tooltip,
// which carries the reason. The long test stops and restarts the emulator under one running panel,
// sampling descriptors and heap once early and once at the end, so that growth per reconnection
// shows. The others open a panel on a held port and on an absent path.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kCycles = 50;
constexpr int kSettleCycles = 5;
constexpr int kMaxDescriptorGrowth = 2;
// The sample is taken after cycle 5, so 44 cycles follow: a leak of one descriptor each would add
// 44 against the 2 allowed, and about 6 KB of heap each would pass this limit.
constexpr std::size_t kMaxHeapGrowth = 256 * 1024;

int openDescriptors() {
    // Descriptors of pipes and sockets look like links with no target, which QDir lists only with
    // the System filter.
    return static_cast<int>(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// Bytes in use on the heap. Resident size would mislead under AddressSanitizer, whose
// quarantine keeps freed memory resident.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A missing control and an empty tooltip both give an empty string, so a check for non-empty text
// covers both.
std::string toolTip(CE2ePanel& panel, int nId) {
    QWidget* pWidget = panel.Window().Control(nId);
    return pWidget ? pWidget->toolTip().toStdString() : std::string();
}

TEST_F(PanelTest, EmulatorGoesAwayAndComesBackFiftyTimes) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    // Both texts come from one reading of the view and must match exactly, including the spaces
    // that pad the generator text to four characters.
    const auto shows = [&](const char* port, const char* generator) {
        const SPanelView view = Panel().View();
        return view.port == port && view.generator == generator;
    };

    int nDescriptors = 0;
    std::size_t nHeap = 0;
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(m_sim.Terminate()) << m_sim.Log();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("Not ready!", "OFF "); }, kWaitMs))
            << "cycle " << i;
        EXPECT_FALSE(toolTip(Panel(), res::IDC_PORT_STATUS).empty());

        ASSERT_TRUE(m_sim.Start(kStartState)) << "cycle " << i;
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("Ready...", "ON  "); }, kWaitMs))
            << "cycle " << i;
        // One-time allocations of the first cycles fall before this sample and do not count as
        // growth.
        if (i == kSettleCycles) {
            nDescriptors = openDescriptors();
            nHeap = heapInUse();
        }
    }
    EXPECT_LE(openDescriptors(), nDescriptors + kMaxDescriptorGrowth) << "descriptors stay flat";
    EXPECT_LE(heapInUse(), nHeap + kMaxHeapGrowth) << "memory stays flat";
    EXPECT_TRUE(Panel().Window().isVisible());
}

TEST_F(PanelTest, SecondPanelOnTheSamePortIsToldItIsHeld) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    CE2ePanel second(m_sim.LinkPath());
    ASSERT_TRUE(second.Start());
    // Nothing waits here, so the failed opening must already show when Start returns.
    EXPECT_EQ(second.View().port, "Not ready!");
    const std::string tip = toolTip(second, res::IDC_PORT_STATUS);
    EXPECT_NE(tip.find("held by another program"), std::string::npos) << tip;

    const std::vector<std::string> commands =
        Operate([&] { Panel().Click(res::IDC_FILTER_FIRST + 3); }, 1);
    EXPECT_EQ(commands, std::vector<std::string>{"filter 3"}) << "the first panel is unaffected";
    EXPECT_EQ(Panel().View().generator, "ON  ");
}

TEST_F(PanelTest, MissingDeviceIsNamedInTheReason) {
    const QString missing = QDir::temp().filePath("kolvane-no-such-device");
    CE2ePanel panel(missing);
    ASSERT_TRUE(panel.Start());
    EXPECT_EQ(panel.View().port, "Not ready!");
    EXPECT_EQ(toolTip(panel, res::IDC_PORT_STATUS), "No such device: " + missing.toStdString());
}

}  // namespace
