/*
 * Takes the device away from a running panel and gives it back, with an emulator process in the
 * device's place, and checks that the panel notices, recovers and does not grow. Emulator and
 * panel meet at one path in a temporary folder, so a restarted emulator returns under the same
 * name. Where an emulator runs, the tests wait for the generator to show ON before they disturb
 * anything. Further checks cover processor time without a device, a port already held and a path
 * that does not exist.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTemporaryDir>
#include <algorithm>

#include "panel_harness.h"
#include "resource.h"
#include "sim_process.h"

namespace {

// Generous bounds: they catch a panel that never notices, not a slow machine.
constexpr int kNoticeMs = 3000;
constexpr int kReturnMs = 6000;
constexpr int kCycles = 50;

// The entries are links, and those of sockets and pipes lead to no file that exists; QDir leaves
// such links out unless the filter has System.
int openDescriptors() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// Bytes in use on the heap. Resident size would mislead under AddressSanitizer, whose
// quarantine keeps freed memory resident.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// User and system time of all threads in this process; the emulator's process is not counted.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class DeviceLossTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString Link() const { return m_dir.filePath("generator"); }
};

TEST_F(DeviceLossTest, EmulatorGoesAwayAndComesBackFiftyTimes) {
    CSimProcess sim(Link());
    ASSERT_TRUE(sim.Start());
    CPanelHarness panel(Link().toStdString());
    auto shows = [&](int nId, const char* text) { return panel.Text(nId) == text; };
    ASSERT_TRUE(WaitFor([&] { return shows(res::IDC_GENERATOR_STATUS, "ON  "); }, kReturnMs));

    int nFdsAtStart = 0;
    std::size_t nHeapAtStart = 0;
    qint64 nWorstNotice = 0, nWorstReturn = 0;
    for (int i = 0; i < kCycles; ++i) {
        sim.Stop();
        QElapsedTimer gone;
        gone.start();
        ASSERT_TRUE(WaitFor([&] { return shows(res::IDC_PORT_STATUS, "Not ready!"); }, kNoticeMs))
            << "cycle " << i;
        nWorstNotice = std::max(nWorstNotice, gone.elapsed());
        EXPECT_EQ(panel.Text(res::IDC_GENERATOR_STATUS), "OFF ");
        EXPECT_FALSE(panel.ToolTip(res::IDC_PORT_STATUS).empty());

        ASSERT_TRUE(sim.Start()) << "cycle " << i;
        QElapsedTimer back;
        back.start();
        // Both texts are awaited, since an open port does not yet mean that the generator has
        // answered.
        ASSERT_TRUE(WaitFor(
            [&] {
                return shows(res::IDC_PORT_STATUS, "Ready...") &&
                       shows(res::IDC_GENERATOR_STATUS, "ON  ");
            },
            kReturnMs))
            << "cycle " << i;
        nWorstReturn = std::max(nWorstReturn, back.elapsed());
        // The baseline is taken after five cycles, so that one-time allocations are part of it. Of
        // the 45 cycles left, a descriptor lost in each would far exceed the allowance of 2, and
        // 256 KiB allows less than 6 KB a cycle.
        if (i == 4) {
            nFdsAtStart = openDescriptors();
            nHeapAtStart = heapInUse();
        }
    }
    EXPECT_LE(openDescriptors(), nFdsAtStart + 2) << "descriptors stay flat";
    EXPECT_LE(heapInUse(), nHeapAtStart + 256 * 1024) << "memory stays flat";
    std::printf("worst notice %lld ms, worst return %lld ms over %d cycles; heap %zu -> %zu\n",
                static_cast<long long>(nWorstNotice), static_cast<long long>(nWorstReturn),
                kCycles, nHeapAtStart, heapInUse());
}

TEST_F(DeviceLossTest, StaysQuietWhileTheDeviceIsGone) {
    CSimProcess sim(Link());
    ASSERT_TRUE(sim.Start());
    CPanelHarness panel(Link().toStdString());
    ASSERT_TRUE(WaitFor([&] { return panel.Text(res::IDC_GENERATOR_STATUS) == "ON  "; },
                        kReturnMs));
    sim.Stop();
    ASSERT_TRUE(WaitFor([&] { return panel.Text(res::IDC_PORT_STATUS) == "Not ready!"; },
                        kNoticeMs));
    const double before = cpuSeconds();
    // qWait() keeps the event loop running, so the panel's search for the device is what gets
    // measured; a plain sleep would hold it still.
    QTest::qWait(3000);
    EXPECT_LT(cpuSeconds() - before, 0.5) << "no busy loop while it looks for the device";
    EXPECT_EQ(panel.Dlg().m_bReady, 0);
}

TEST_F(DeviceLossTest, SecondPanelOnTheSamePortIsToldItIsHeld) {
    CSimProcess sim(Link());
    ASSERT_TRUE(sim.Start());
    CPanelHarness first(Link().toStdString());
    ASSERT_TRUE(WaitFor([&] { return first.Text(res::IDC_GENERATOR_STATUS) == "ON  "; },
                        kReturnMs));
    CPanelHarness second(Link().toStdString());
    EXPECT_EQ(second.Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_NE(second.ToolTip(res::IDC_PORT_STATUS).find("held by another program"),
              std::string::npos)
        << second.ToolTip(res::IDC_PORT_STATUS);

    // Blanked so that the wait below cannot pass on the old text: ON has to be written anew after
    // the offset is released.
    first.Window().SetText(res::IDC_GENERATOR_STATUS, "");
    first.Window().SetSliderPos(res::IDC_OFFSET, 40);
    first.Dlg().OnOffsetReleased(nullptr, nullptr);
    EXPECT_TRUE(WaitFor([&] { return first.Text(res::IDC_GENERATOR_STATUS) == "ON  "; },
                        kReturnMs))
        << "the first panel is unaffected";
}

// Nothing is awaited here: the failed open and its reason show as soon as the panel exists.
TEST_F(DeviceLossTest, MissingDeviceIsNamedInTheReason) {
    CPanelHarness panel(m_dir.filePath("nothing-here").toStdString());
    EXPECT_EQ(panel.Text(res::IDC_PORT_STATUS), "Not ready!");
    EXPECT_EQ(panel.ToolTip(res::IDC_PORT_STATUS),
              "No such device: " + m_dir.filePath("nothing-here").toStdString());
}

}  // namespace
