// SPDX-License-Identifier: MIT
// "Find generator" on real pseudo-terminals: a silent one, one another program holds (its lock
// file names a live `sleep`), and the emulator. Lock files live in a directory of the test's.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "generator/generator_dlg.h"
#include "link/system_devices.h"
#include "link/uucp_lock.h"
#include "pty/pseudo_terminal.h"
#include "res/resource.h"
#include "res/templates.h"
#include "tests/e2e/emulator_process.h"
#include "tests/e2e/wait_limits.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_system.h"
#include "tests/support/fake_window.h"
#include "ui/setup_dlg.h"

extern char** environ;

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `sleep 60` holding a lock in the UUCP form, ended with the test.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& lockPath) {
        char arg0[] = "sleep";
        char arg1[] = "60";
        char* argv[] = {arg0, arg1, nullptr};
        if (::posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, environ) != 0) return;
        std::ofstream lock(lockPath);
        std::array<char, 16> text{};
        std::snprintf(text.data(), text.size(), "%10d\n", static_cast<int>(m_pid));
        lock << text.data();
    }
    ~CLockHolder() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    bool IsHolding() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

TEST(FindGeneratorTest, ChoosesTheEmulatorPastASilentAndAHeldTerminal) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start());
    CPseudoTerminal silent, held;
    std::string error;
    constexpr auto kDefault = CPseudoTerminal::ESettings::kSystemDefault;
    ASSERT_TRUE(silent.Open(error, kDefault) && held.Open(error, kDefault)) << error;
    QTemporaryDir lockDir;
    ASSERT_TRUE(lockDir.isValid());
    const std::string locks = lockDir.path().toStdString();
    CLockHolder holder(LockFilePath(locks, held.SlavePath()));
    ASSERT_TRUE(holder.IsHolding());

    // The panel, with no port of its own open, and its Options on the real system's seam.
    CFakePort panelPort;
    panelPort.m_nDefaultState = IPort::kStateNoPort;
    CFakeStore store;
    store.m_strings[{"Ports", "COM1"}] = silent.SlavePath();
    store.m_strings[{"Ports", "COM2"}] = held.SlavePath();
    store.m_strings[{"Ports", "COM3"}] = sim.LinkPath().toStdString();
    CFakeCatalog catalog;  // the system lists no pseudo-terminal
    CHostSystem host(locks);
    CSerialProbePorts probePorts(locks);
    CSetupRunner runner(SSetupServices{&store, &catalog, &host, &probePorts, &nowMs});
    CGeneratorDlg panel(panelPort, store, &runner);
    CFakeWindow window(res::GeneratorTemplate());
    window.Start(panel);

    long long nSearchMs = -1;
    std::string field, progress;
    window.m_modalScript = [&](CDialog&, CFakeWindow& child) {
        const long long nStart = nowMs();
        child.Click(res::IDC_SETUP_FIND);
        while (child.m_timers.count(CDeviceSection::kSearchTimerId) != 0 &&
               nowMs() - nStart < kWaitMs) {
            child.Tick();
        }
        nSearchMs = nowMs() - nStart;
        field = child.GetText(res::IDC_SETUP_PORT);
        progress = child.GetText(res::IDC_SETUP_PROGRESS);
        child.Click(IDOK);
        return child.m_nEndResult;
    };
    window.Click(res::IDC_OPTIONS);

    EXPECT_EQ(field, "3") << progress;
    EXPECT_EQ(store.GetProfileInt("Kolvane", "Port", 0), 3);
    EXPECT_EQ(held.ReadMaster(16, 50), std::vector<unsigned char>{});
    EXPECT_EQ(silent.ReadMaster(16, 50), std::vector<unsigned char>{0x3F});
    EXPECT_TRUE(sim.WaitFor("status query")) << sim.Log();
    // Time is the machine's, not the test's: it is shown, and the bound is the unit test's.
    RecordProperty("search_ms", static_cast<int>(nSearchMs));
    std::printf("search took %lld ms\n", nSearchMs);
}

}  // namespace
