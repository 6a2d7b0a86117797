// SPDX-License-Identifier: MIT
// Lock files of other programs, in a lock directory of the test's own: a live holder keeps
// the link off the device and its lock untouched; a stale lock is taken over.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "link/uucp_lock.h"
#include "pty/pseudo_terminal.h"
#include "tests/support/fake_system.h"

extern char** environ;

namespace {

// `sleep 60` as the program that holds the lock, ended by the test.
class CSleeper {
public:
    CSleeper() {
        char arg0[] = "sleep";
        char arg1[] = "60";
        char* argv[] = {arg0, arg1, nullptr};
        if (::posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, environ) != 0) m_pid = -1;
    }
    ~CSleeper() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// A pid that named a process a moment ago and names none now.
pid_t gonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string padded(long nPid) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%10ld\n", nPid);
    return text.data();
}

class SerialPortLock : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        ASSERT_TRUE(m_lockDir.isValid());
        m_strLockPath = LockFilePath(m_lockDir.path().toStdString(), m_pty.SlavePath());
    }

    std::unique_ptr<CSerialPort> MakePort() {
        auto pPort =
            std::make_unique<CSerialPort>([this](int) { return m_pty.SlavePath(); }, nullptr);
        pPort->SetLockDirectory(m_lockDir.path().toStdString());
        pPort->SetNoticeSink([this](std::string_view text) { m_notices.emplace_back(text); });
        return pPort;
    }

    CPseudoTerminal m_pty;
    QTemporaryDir m_lockDir;
    std::string m_strLockPath;
    std::vector<std::string> m_notices;
};

TEST_F(SerialPortLock, LiveHolderKeepsTheDeviceAndItsLock) {
    CSleeper sleeper;
    ASSERT_GT(sleeper.Pid(), 0);
    const long nPid = sleeper.Pid();
    const std::string held =
        m_pty.SlavePath() + " is held by sleep (pid " + std::to_string(nPid) + ").";
    struct SCase {
        const char* pForm;
        std::string text;
    };
    const SCase cases[] = {
        {"padded, as UUCP programs write it", padded(nPid)},
        {"bare, no newline", std::to_string(nPid)},
        {"Qt's: pid, program, host", std::to_string(nPid) + "\nsleep\nsomehost\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pForm);
        ASSERT_TRUE(writeFile(m_strLockPath, c.text));
        const std::unique_ptr<CSerialPort> pPort = MakePort();
        CSerialPort& port = *pPort;
        port.Open(1);
        EXPECT_EQ(port.GetState(), IPort::kStateNoPort);
        EXPECT_EQ(port.GetLastError(), held);
        EXPECT_EQ(readFile(m_strLockPath), c.text);
        // Nothing reached the device either: the link never opened it.
        EXPECT_TRUE(m_pty.ReadMaster(1, 0).empty());
    }
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(SerialPortLock, StaleLockIsTakenOver) {
    const long nGone = gonePid();
    struct SCase {
        const char* pForm;
        std::string text;
        const char* pWhy;
    };
    const SCase cases[] = {
        {"a pid that is gone", padded(nGone), "is gone"},
        {"random bytes", std::string("\x93\x00\xfe garbage\n", 13), "names no process"},
        {"empty", "", "names no process"},
        {"pid 0", "0\n", "names no process"},
        {"a negative pid", "-42\n", "names no process"},
        {"a pid past every pid", "99999999999999999999\n", "names no process"},
        {"digits then text", "123abc\n", "names no process"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pForm);
        m_notices.clear();
        ASSERT_TRUE(writeFile(m_strLockPath, c.text));
        const std::unique_ptr<CSerialPort> pPort = MakePort();
        CSerialPort& port = *pPort;
        port.Open(1);
        EXPECT_EQ(port.GetState(), IPort::kStateReady) << port.GetLastError();
        EXPECT_EQ(port.GetLastError(), "");
        EXPECT_FALSE(std::ifstream(m_strLockPath).good());
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_NE(m_notices[0].find("stale lock " + m_strLockPath + " taken over"),
                  std::string::npos)
            << m_notices[0];
        EXPECT_NE(m_notices[0].find(c.pWhy), std::string::npos) << m_notices[0];
    }
}

TEST(LockFilePathTest, NamesTheDeviceAsSerialProgramsDo) {
    EXPECT_EQ(LockFilePath("/run/lock", "/dev/ttyUSB0"), "/run/lock/LCK..ttyUSB0");
    EXPECT_EQ(LockFilePath("/run/lock", "/dev/pts/7"), "/run/lock/LCK..pts_7");
}

}  // namespace

namespace {

// With the system's seam the reason of a failed open is the diagnosis, fix included.
TEST(SerialPortDiagnosisTest, AFailedOpenSaysWhyInTheUsersWords) {
    CFakeSystemProbe probe;
    CFakeCatalog catalog;
    catalog.m_devices.push_back({"/dev/ttyACM0", "", "", "Arduino Uno", "", "", 0x2341, 0x43});
    CSerialPort port([](int) { return std::string("/dev/kolvane-no-such-port"); }, nullptr);
    port.SetDiagnosis(&probe, &catalog);
    port.Open(1);
    EXPECT_EQ(port.GetState(), IPort::kStateNoPort);
    EXPECT_EQ(port.GetLastError(),
              "No such device: /dev/kolvane-no-such-port. Present: /dev/ttyACM0 (Arduino Uno "
              "(2341:0043)).");
}

}  // namespace
