// SPDX-License-Identifier: MIT
// The real kolvane-sim on its pseudo-terminal, driven the way the panel drives it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/store_guard.h"
#include "sim/generator_model.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Generous: only there so that a broken emulator fails the test instead of hanging it.
constexpr int kPatienceMs = 5000;
constexpr std::string_view kPathPrefix = "kolvane-sim: ";

// Reads until count bytes have come or the patience runs out.
Bytes readBytes(int fd, std::size_t count) {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0) continue;
        std::array<std::uint8_t, 64> buffer{};
        const ssize_t n = read(fd, buffer.data(), std::min(buffer.size(), count - got.size()));
        if (n <= 0) break;
        got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    }
    return got;
}

// True when nothing arrives for a short while: used only to show that no byte is sent.
bool staysQuiet(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 300) == 0;
}

void send(int fd, const Bytes& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

class SimProcess : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_hPort >= 0) close(m_hPort);
        if (m_hStdin >= 0) close(m_hStdin);
        if (m_hStdout >= 0) close(m_hStdout);
        if (m_nPid > 0) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        if (!m_strDir.empty()) std::system(("rm -rf '" + m_strDir + "'").c_str());
    }

    std::string TempDir() {
        if (m_strDir.empty()) {
            std::string pattern = ::testing::TempDir() + "kolvane-sim-XXXXXX";
            const char* made = mkdtemp(pattern.data());
            if (made != nullptr) m_strDir = made;
        }
        return m_strDir;
    }

    void Start(std::vector<std::string> args) {
        int in[2];
        int out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        args.insert(args.begin(), KOLVANE_SIM_PATH);
        m_nPid = fork();
        ASSERT_GE(m_nPid, 0);
        if (m_nPid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_hStdin = in[1];
        m_hStdout = out[0];
    }

    // The first line on stdout names the terminal.
    std::string ReadSlavePath() {
        std::string line;
        while (line.empty() || line.back() != '\n') {
            const Bytes byte = readBytes(m_hStdout, 1);
            if (byte.empty()) return {};
            line.push_back(static_cast<char>(byte[0]));
        }
        if (line.rfind(kPathPrefix, 0) != 0) return {};
        return line.substr(kPathPrefix.size(), line.size() - kPathPrefix.size() - 1);
    }

    void OpenPort(const std::string& path) {
        m_hPort = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(m_hPort, 0) << path;
        termios settings{};
        ASSERT_EQ(tcgetattr(m_hPort, &settings), 0);
        cfmakeraw(&settings);
        ASSERT_EQ(tcsetattr(m_hPort, TCSANOW, &settings), 0);
    }

    void StartAndOpen(std::vector<std::string> args) {
        Start(std::move(args));
        const std::string path = ReadSlavePath();
        ASSERT_FALSE(path.empty());
        OpenPort(path);
    }

    int TerminateAndWait() {
        kill(m_nPid, SIGTERM);
        return WaitForExit();
    }

    int WaitForExit() {
        int status = 0;
        const pid_t done = waitpid(m_nPid, &status, 0);
        m_nPid = -1;
        if (done < 0 || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    pid_t m_nPid = -1;
    int m_hStdin = -1;
    int m_hStdout = -1;
    int m_hPort = -1;
    std::string m_strDir;
};

TEST_F(SimProcess, AnswersThePanelOnItsTerminal) {
    const std::string link = TempDir() + "/generator";
    ASSERT_EQ(symlink("/nonexistent/stale", link.c_str()), 0);  // left by an earlier run
    Start({"--link", link});
    const std::string path = ReadSlavePath();
    ASSERT_FALSE(path.empty());
    std::array<char, 256> target{};
    ASSERT_GT(readlink(link.c_str(), target.data(), target.size() - 1), 0);
    EXPECT_EQ(std::string(target.data()), path);
    OpenPort(link);

    const RecordBytes factory = CGeneratorModel().StatusRecord();
    send(m_hPort, {0x3F});
    EXPECT_EQ(readBytes(m_hPort, kRecordLength), Bytes(factory.begin(), factory.end()));
    send(m_hPort, {0x31});
    EXPECT_EQ(readBytes(m_hPort, 1), Bytes{0xD3});

    // The memory key "3" loads slot 2 and reports it unasked.
    ASSERT_EQ(write(m_hStdin, "3\n", 2), 2);
    EXPECT_EQ(readBytes(m_hPort, 1), Bytes{0x32});

    // The end of stdin ends neither the program nor its answers; closing and reopening the
    // port does not hang it up either.
    close(m_hStdin);
    m_hStdin = -1;
    close(m_hPort);
    m_hPort = -1;
    OpenPort(path);
    send(m_hPort, {0x3F});
    const Bytes record = readBytes(m_hPort, kRecordLength);
    ASSERT_EQ(record.size(), kRecordLength);
    EXPECT_EQ(record[kRecordSlotAt], 2);

    EXPECT_EQ(TerminateAndWait(), 0);
    struct stat info {};
    EXPECT_NE(lstat(link.c_str(), &info), 0) << "link left behind";
}

TEST_F(SimProcess, CommandLineSetsStartStateFaultsAndGuard) {
    StartAndOpen({"--wave", "6", "--serial-char", "65", "--bit-period", "104", "--stray-byte",
                  "--guard", "1,2,3,4"});
    send(m_hPort, {0x3F});
    EXPECT_EQ(readBytes(m_hPort, kRecordLength + 1),
              (Bytes{0x35, 0xD2, 0x06, 0x41, 0x00, 0x68, 0x00, 0x35, 0x00, 0x00, 0x0A, 0xD3}));
    // The panel's guard is not this generator's: the save is refused without an answer.
    Bytes save{0x61};
    save.insert(save.end(), kStoreGuard.begin(), kStoreGuard.end());
    send(m_hPort, save);
    EXPECT_TRUE(staysQuiet(m_hPort));
    send(m_hPort, {0x61, 1, 2, 3, 4});
    EXPECT_EQ(readBytes(m_hPort, 1), Bytes{0xD3});
    EXPECT_EQ(TerminateAndWait(), 0);
}

TEST_F(SimProcess, RefusesToReplaceAFileThatIsNotALink) {
    const std::string path = TempDir() + "/precious";
    std::ofstream(path) << "keep me";
    Start({"--link", path});
    EXPECT_EQ(WaitForExit(), 1);
    std::ifstream file(path);
    std::string content;
    std::getline(file, content);
    EXPECT_EQ(content, "keep me");
}

// The version is the project's, and asking for it opens no terminal: the one line is all.
TEST_F(SimProcess, VersionIsTheProjects) {
    Start({"--version"});
    const Bytes out = readBytes(m_hStdout, 256);
    EXPECT_EQ(std::string(out.begin(), out.end()), "kolvane-sim " KOLVANE_VERSION "\n");
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(SimProcess, RefusesABadCommandLine) {
    Start({"--wave", "9"});
    EXPECT_EQ(WaitForExit(), 2);
}

}  // namespace
