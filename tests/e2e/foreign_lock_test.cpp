// SPDX-License-Identifier: MIT
// Another program's lock on the panel's port, and what else may sit under a lock's name in the
// lock folder that every user can write: the panel and kolvane-ctl refuse the port with a reason
// that names the holder or the thing, at once, and leave the lock file as it is. The programs
// run in a mount namespace of their own with the test's folder over /run/lock, so no lock of the
// test's lands in the machine's; without the rights for that those tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cstdio>
#include <string>

#include "link/uucp_lock.h"
#include "pty/pseudo_terminal.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/e2e/e2e_panel.h"
#include "tests/e2e/signal_process.h"
#include "tests/e2e/wait_limits.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hang_guard.h"
#include "tests/support/named_sleeper.h"

namespace {

// The lock file as minicom writes it.
std::string minicomLock(long nPid) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%10ld minicom %.20s\n", nPid, "alice");
    return text.data();
}

bool isFifo(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The kernel function a process sleeps in: "wait_for_partner" while it opens a FIFO that has
// no writer, "do_sys_poll" while Qt's event loop waits.
std::string sleepsIn(qint64 nPid) {
    QFile file(QString("/proc/%1/wchan").arg(nPid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

struct SRun {
    int nExit = -1;
    std::string err;
};

class ForeignLockTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error)) << error;
        ASSERT_TRUE(m_lockDir.isValid() && m_binDir.isValid() && m_configHome.isValid());
        m_strLockPath = LockFilePath(m_lockDir.path().toStdString(), m_pty.SlavePath());
        // What the programs see inside their namespace.
        m_strShownLockPath = LockFilePath("/var/lock", m_pty.SlavePath());
    }

    // program with args, inside a mount namespace whose /run/lock is the test's folder.
    void StartLocked(QProcess& process, const QString& program, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_configHome.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", "C");
        process.setProcessEnvironment(env);
        process.start("unshare",
                      QStringList{"-m", "sh", "-c", "mount --bind \"$0\" /run/lock && exec \"$@\"",
                                  m_lockDir.path(), program} +
                          args);
        ASSERT_TRUE(process.waitForStarted(kWaitMs));
    }

    // kolvane-ctl status on the test's terminal; nExit -1 when it did not end in time.
    SRun RunCtl() {
        QProcess process;
        StartLocked(process, KOLVANE_CTL_PATH,
                    {"--port", QString::fromStdString(m_pty.SlavePath()), "status"});
        SRun run;
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished(kWaitMs);
            return run;
        }
        run.nExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    static bool NoNamespace(const SRun& run) {
        return run.err.find("unshare") != std::string::npos || run.err.rfind("mount", 0) == 0;
    }

    CPseudoTerminal m_pty;
    QTemporaryDir m_lockDir, m_binDir, m_configHome;
    std::string m_strLockPath, m_strShownLockPath;
};

TEST_F(ForeignLockTest, CtlRefusesALiveMinicomLockAndAFifoNamingEach) {
    CNamedSleeper minicom(m_binDir.path().toStdString(), "minicom");
    ASSERT_GT(minicom.Pid(), 0);
    const std::string lock = minicomLock(minicom.Pid());
    ASSERT_TRUE(WriteFileBytes(m_strLockPath, lock));
    SRun run = RunCtl();
    if (NoNamespace(run)) GTEST_SKIP() << "no mount namespace here: " << run.err;
    EXPECT_EQ(run.nExit, 3) << run.err;
    EXPECT_NE(run.err.find(m_pty.SlavePath() + " is held by minicom (pid " +
                           std::to_string(minicom.Pid()) + ")."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(m_strLockPath), lock) << "the lock is untouched";

    ASSERT_EQ(std::remove(m_strLockPath.c_str()), 0);
    ASSERT_EQ(::mkfifo(m_strLockPath.c_str(), 0666), 0);
    run = RunCtl();
    EXPECT_EQ(run.nExit, 3) << "ended, at once: " << run.err;
    EXPECT_NE(run.err.find(m_pty.SlavePath() + " is locked: " + m_strShownLockPath +
                           " is a FIFO, not a lock file."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(isFifo(m_strLockPath));
    EXPECT_TRUE(m_pty.ReadMaster(1, 0).empty()) << "nothing reached the device";
}

// The panel opens its port in its start-up, before the event loop that SIGTERM goes through:
// a read that blocked there would leave it deaf.
TEST_F(ForeignLockTest, PanelWithAFifoAsTheLockStartsAndEndsOnSigterm) {
    ASSERT_EQ(::mkfifo(m_strLockPath.c_str(), 0666), 0);
    QProcess panel;
    StartLocked(panel, KOLVANE_PROGRAM_PATH, {"--port", QString::fromStdString(m_pty.SlavePath())});
    std::string where;
    const bool bWaiting = QTest::qWaitFor(
        [&] {
            where = sleepsIn(panel.processId());
            return panel.state() == QProcess::NotRunning || where == "do_sys_poll" ||
                   where == "wait_for_partner";
        },
        kWaitMs);
    const std::string err = panel.readAllStandardError().toStdString();
    if (panel.state() == QProcess::NotRunning && err.find("mount") != std::string::npos) {
        GTEST_SKIP() << "no mount namespace here: " << err;
    }
    ASSERT_TRUE(bWaiting) << "it never waited anywhere";
    EXPECT_EQ(where, "do_sys_poll") << "the panel waits in its event loop, not on the FIFO";
    SignalProcess(panel, SIGTERM);
    EXPECT_TRUE(panel.waitForFinished(kWaitMs)) << "SIGTERM ends it";
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    if (panel.state() != QProcess::NotRunning) panel.kill();
    EXPECT_TRUE(isFifo(m_strLockPath));
}

// The panel itself, in this process, with the lock folder of the test's: the port's tooltip
// names the holder or the thing.
TEST_F(ForeignLockTest, PanelShowsWhoOrWhatHoldsThePort) {
    CNamedSleeper minicom(m_binDir.path().toStdString(), "minicom");
    ASSERT_GT(minicom.Pid(), 0);
    const std::string lock = minicomLock(minicom.Pid());
    struct SCase {
        const char* pName;
        bool (*pMake)(const std::string& path, const std::string& text);
        std::string tip;
    };
    const SCase cases[] = {
        {"minicom's lock",
         [](const std::string& path, const std::string& text) {
             return WriteFileBytes(path, text);
         },
         m_pty.SlavePath() + " is held by minicom (pid " + std::to_string(minicom.Pid()) + ")."},
        {"a FIFO",
         [](const std::string& path, const std::string&) {
             return ::mkfifo(path.c_str(), 0666) == 0;
         },
         m_pty.SlavePath() + " is locked: " + m_strLockPath + " is a FIFO, not a lock file."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        ASSERT_TRUE(c.pMake(m_strLockPath, lock));
        CE2ePanel panel(QString::fromStdString(m_pty.SlavePath()), m_lockDir.path().toStdString());
        {
            CHangGuard guard;
            ASSERT_TRUE(panel.Start());
        }
        EXPECT_EQ(panel.View().port, "Not ready!");
        QWidget* pLabel = panel.Window().Control(res::IDC_PORT_STATUS);
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->toolTip().remove('\n').toStdString(), c.tip) << "wrapped as it is shown";
        EXPECT_TRUE(m_pty.ReadMaster(1, 0).empty()) << "nothing reached the device";
        std::remove(m_strLockPath.c_str());
    }
    EXPECT_TRUE(m_pty.ReadMaster(1, 0).empty());
}

}  // namespace
