// SPDX-License-Identifier: MIT
// Lock files of other programs, in a lock directory of the test's own: a live holder keeps
// the link off the device and its lock untouched, in every form a lock is written in; a stale
// lock is taken over; whatever else sits under a lock's name is left alone and refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "link/uucp_lock.h"
#include "pty/pseudo_terminal.h"
#include "tests/support/fake_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hang_guard.h"
#include "tests/support/named_sleeper.h"

namespace {

// The name the holder runs under, as minicom would.
constexpr const char* kHolderName = "minicom";

// A pid that named a process a moment ago and names none now.
long gonePid() {
    // The child ends at once through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test. The parent must reap it, since an unreaped child still occupies its
    // pid and would look alive.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The pattern must hold exactly one conversion for a long. The result is cut at 63 characters.
std::string printed(const char* pPattern, long nPid) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), pPattern, nPid);
    return text.data();
}

// The lock forms of the serial programs on Linux, for a pid.
struct SLockForm {
    const char* pName;
    std::string (*pMake)(long nPid);
};
// Both lock tests run through this table, once with a live pid and once with one that is gone.
// Padding is to ten places: pid 1234 is written as six spaces and the digits.
const SLockForm kLockForms[] = {
    {"padded, as UUCP programs write it", [](long n) { return printed("%10ld\n", n); }},
    {"minicom's: padded pid, program, user",
     [](long n) { return printed("%10ld minicom ", n) + "alice\n"; }},
    {"bare, no newline", [](long n) { return std::to_string(n); }},
    {"tab before, text right after the digits", [](long n) { return printed("\t%ldx\n", n); }},
    {"Qt's: pid, program, host", [](long n) { return std::to_string(n) + "\nminicom\nhost\n"; }},
    {"four binary bytes, as old Kermit wrote it",
     [](long n) {
         // The binary form is the pid's 32-bit value in the machine's own byte order, with no
         // newline after it.
         const auto nPid = static_cast<std::int32_t>(n);
         std::string bytes(sizeof nPid, '\0');
         std::memcpy(bytes.data(), &nPid, sizeof nPid);
         return bytes;
     }},
};

// Gives each test a terminal and a private lock directory, so no lock of the real system plays a
// part. A test puts something at m_strLockPath first and then opens a port from MakePort, because
// the lock is judged during Open.
class SerialPortLock : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_pty.Open(error, CPseudoTerminal::ESettings::kSystemDefault)) << error;
        ASSERT_TRUE(m_lockDir.isValid());
        ASSERT_TRUE(m_binDir.isValid());
        // The lock's name derives from the slave path, so the terminal must be open by now.
        m_strLockPath = LockFilePath(m_lockDir.path().toStdString(), m_pty.SlavePath());
    }

    // The directory and the sink are set before the caller opens the port. The sink writes into
    // this fixture, so the port must not outlive it.
    std::unique_ptr<CSerialPort> MakePort() {
        auto pPort = std::make_unique<CSerialPort>(nullptr);
        pPort->SetLockDirectory(m_lockDir.path().toStdString());
        pPort->SetNoticeSink([this](std::string_view text) { m_notices.emplace_back(text); });
        return pPort;
    }

    // Opens a port on the terminal and expects it refused with this reason, nothing sent.
    void ExpectRefused(const std::string& reason) {
        const std::unique_ptr<CSerialPort> pPort = MakePort();
        {
            // The inner block ends the guard right after Open, leaving the checks below outside
            // it.
            CHangGuard guard;
            pPort->Open(m_pty.SlavePath());
        }
        EXPECT_EQ(pPort->GetState(), IPort::kStateNoPort);
        EXPECT_EQ(pPort->GetLastError(), reason);
        EXPECT_TRUE(m_pty.ReadMaster(1, 0).empty()) << "the link never opened the device";
        // The notices add up over a whole test, so this also demands that no earlier port in the
        // same test left one.
        EXPECT_TRUE(m_notices.empty());
    }

    CPseudoTerminal m_pty;
    QTemporaryDir m_lockDir;
    QTemporaryDir m_binDir;
    std::string m_strLockPath;
    std::vector<std::string> m_notices;
};

TEST_F(SerialPortLock, LiveHolderKeepsTheDeviceAndItsLockInEveryForm) {
    // The holder stays in scope for the whole loop, so each form names the same running process.
    CNamedSleeper holder(m_binDir.path().toStdString(), kHolderName);
    ASSERT_GT(holder.Pid(), 0);
    // The expected text names the program even for forms that hold just a number, such as the bare
    // one, so the name cannot come from the lock's text alone.
    const std::string held = m_pty.SlavePath() + " is held by " + kHolderName + " (pid " +
                             std::to_string(holder.Pid()) + ").";
    for (const SLockForm& form : kLockForms) {
        SCOPED_TRACE(form.pName);
        const std::string text = form.pMake(holder.Pid());
        ASSERT_TRUE(WriteFileBytes(m_strLockPath, text));
        ExpectRefused(held);
        EXPECT_EQ(ReadFileBytes(m_strLockPath), text) << "the lock is untouched";
    }
}

// Thirteen cases: the six lock forms with a dead pid, then seven texts that yield no usable pid.
// Each must end in an open port, a removed lock and a single notice giving the reason.
TEST_F(SerialPortLock, StaleLockIsTakenOver) {
    const long nGone = gonePid();
    struct SCase {
        std::string name;
        std::string text;
        const char* pWhy;
    };
    std::vector<SCase> cases;
    for (const SLockForm& form : kLockForms) {
        cases.push_back(
            {std::string(form.pName) + ", of a pid that is gone", form.pMake(nGone), "is gone"});
    }
    // The random bytes are given with a length because they contain a zero byte, which would
    // otherwise end the string after its first character. The pid past every pid has twenty
    // digits, more than a signed 64-bit number can hold.
    const SCase noPid[] = {
        {"random bytes", std::string("\x93\x00\xfe garbage\n", 13), "names no process"},
        {"empty", "", "names no process"},
        {"pid 0", "0\n", "names no process"},
        {"a negative pid", "-42\n", "names no process"},
        {"a pid past every pid", "99999999999999999999\n", "names no process"},
        {"text with no digits first", "minicom 123\n", "names no process"},
        {"binary 0", std::string(4, '\0'), "names no process"},
    };
    cases.insert(cases.end(), std::begin(noPid), std::end(noPid));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below refers to this open alone.
        m_notices.clear();
        ASSERT_TRUE(WriteFileBytes(m_strLockPath, c.text));
        // The port lives for one round and is destroyed before the next case opens the same
        // terminal.
        const std::unique_ptr<CSerialPort> pPort = MakePort();
        CSerialPort& port = *pPort;
        port.Open(m_pty.SlavePath());
        EXPECT_EQ(port.GetState(), IPort::kStateReady) << port.GetLastError();
        EXPECT_EQ(port.GetLastError(), "");
        // Checked while the port is still open: the stale file is gone and no new one stands at
        // that path.
        EXPECT_FALSE(std::filesystem::exists(m_strLockPath));
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_NE(m_notices[0].find("stale lock " + m_strLockPath + " taken over"),
                  std::string::npos)
            << m_notices[0];
        EXPECT_NE(m_notices[0].find(c.pWhy), std::string::npos) << m_notices[0];
    }
}

// The lock directory is everyone's: a FIFO there would block a reader for ever, a link to a tty
// would open that tty. Each is refused at once, named, and left where it is.
TEST_F(SerialPortLock, WhatIsNoLockFileIsRefusedAndLeftAlone) {
    namespace fs = std::filesystem;
    // A second terminal serves as the link's target, so a write that went through the link would
    // show on its master.
    CPseudoTerminal other;
    std::string error;
    ASSERT_TRUE(other.Open(error)) << error;
    struct SCase {
        const char* pName;
        // Creates the entry at the lock path and returns whether that worked. The terminal's path
        // matters just to the case that links to it.
        bool (*pMake)(const std::string& lockPath, const std::string& otherTty);
        const char* pProblem;
    };
    const SCase cases[] = {
        {"a FIFO with no writer",
         [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0666) == 0; },
         "is a FIFO, not a lock file"},
        {"a link to a terminal",
         [](const std::string& p, const std::string& tty) {
             return ::symlink(tty.c_str(), p.c_str()) == 0;
         },
         "is a symbolic link, not a lock file"},
        {"a link to a lock in the right form",
         [](const std::string& p, const std::string&) {
             // The target holds the pid of the test's parent in a valid form, so the refusal has
             // to rest on the entry being a link and not on its content.
             return WriteFileBytes(p + ".real", std::to_string(::getppid()) + "\n") &&
                    ::symlink((p + ".real").c_str(), p.c_str()) == 0;
         },
         "is a symbolic link, not a lock file"},
        {"an empty folder",
         [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0777) == 0; },
         "is a folder, not a lock file"},
        {"a regular file too long for a lock",
         [](const std::string& p, const std::string&) {
             return WriteFileBytes(p, std::string(300, ' '));
         },
         "is 300 bytes, too long for a lock file"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        ASSERT_TRUE(c.pMake(m_strLockPath, other.SlavePath()));
        struct stat before {};
        // lstat describes the link itself, where stat would follow it to the target. The inode is
        // compared afterwards to see that the same entry is still there.
        ASSERT_EQ(::lstat(m_strLockPath.c_str(), &before), 0);
        ExpectRefused(m_pty.SlavePath() + " is locked: " + m_strLockPath + " " + c.pProblem + ".");
        struct stat after {};
        EXPECT_EQ(::lstat(m_strLockPath.c_str(), &after), 0) << "left where it is";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(other.ReadMaster(1, 0).empty()) << "the linked terminal was not written";
        std::error_code ignored;
        // The path must be free for the next case, as mkfifo, symlink and mkdir fail on an
        // existing name. remove_all handles the folder as well and deletes a link without touching
        // its target, so the .real file is removed separately.
        fs::remove_all(m_strLockPath, ignored);
        fs::remove(m_strLockPath + ".real", ignored);
    }
}

// The leading /dev/ is dropped and a remaining slash becomes an underscore, so pts/7 gives pts_7
// and the lock stays directly in the directory.
TEST(LockFilePathTest, NamesTheDeviceAsSerialProgramsDo) {
    EXPECT_EQ(LockFilePath("/run/lock", "/dev/ttyUSB0"), "/run/lock/LCK..ttyUSB0");
    EXPECT_EQ(LockFilePath("/run/lock", "/dev/pts/7"), "/run/lock/LCK..pts_7");
}

}  // namespace

namespace {

// With the system's seam the reason of a failed open is the diagnosis, fix included.
TEST(SerialPortDiagnosisTest, AFailedOpenSaysWhyInTheUsersWords) {
    // Probe and catalog are declared before the port, which receives their addresses, so they are
    // destroyed after it.
    CFakeSystemProbe probe;
    CFakeCatalog catalog;
    // The ids 0x2341 and 0x43 appear in the message as four hex digits each, 2341:0043.
    catalog.m_devices.push_back({"/dev/ttyACM0", "", "", "Arduino Uno", "", "", 0x2341, 0x43});
    CSerialPort port(nullptr);
    port.SetDiagnosis(&probe, &catalog);
    port.Open("/dev/kolvane-no-such-port");
    EXPECT_EQ(port.GetState(), IPort::kStateNoPort);
    EXPECT_EQ(port.GetLastError(),
              "No such device: /dev/kolvane-no-such-port. Present: /dev/ttyACM0 (Arduino Uno "
              "(2341:0043)).");
}

}  // namespace
