// SPDX-License-Identifier: MIT
#include "bench/probe/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

// Spawns one program, its stdout on a pipe or on /dev/null, then polls, ends and reaps it. An
// m_pid of -1 means there is no child to wait for: HasExited sets it on reaping, so Terminate can
// run again, from the destructor too, without signalling a pid the system may have reused.
extern char** environ;

namespace {
constexpr int kGraceMs = 2000;
constexpr int kReapStepMs = 10;
constexpr useconds_t kUsPerMs = 1000;
}  // namespace

CChildProcess::~CChildProcess() {
    Terminate();
}

bool CChildProcess::Start(std::span<char* const> argv, bool bCaptureStdout, std::string& error) {
    if (argv.empty() || argv.back() != nullptr || argv.front() == nullptr) {
        error = "no program to start";
        return false;
    }
    std::array<int, 2> pipeEnds{-1, -1};
    if (bCaptureStdout && ::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (bCaptureStdout) {
        // dup2 clears close-on-exec on the copy, so the program keeps its stdout while both
        // original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const int nFailed = posix_spawnp(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or reads would never see end of file after the program
    // exits.
    if (bCaptureStdout) ::close(pipeEnds[1]);
    if (nFailed != 0) {
        m_pid = -1;
        if (bCaptureStdout) ::close(pipeEnds[0]);
        error = std::string("cannot start ") + argv.front() + ": " + std::strerror(nFailed);
        return false;
    }
    m_hStdout = bCaptureStdout ? pipeEnds[0] : -1;
    return true;
}

bool CChildProcess::HasExited() {
    if (m_pid < 0) return true;
    int nStatus = 0;
    if (::waitpid(m_pid, &nStatus, WNOHANG) != m_pid) return false;
    m_pid = -1;
    return true;
}

void CChildProcess::Terminate() {
    if (!HasExited()) {
        ::kill(m_pid, SIGTERM);
        // At most 2000 / 10 = 200 naps; HasExited reaps the child as soon as it is gone.
        for (int nWaited = 0; nWaited < kGraceMs && !HasExited(); nWaited += kReapStepMs) {
            ::usleep(kReapStepMs * kUsPerMs);
        }
        if (!HasExited()) {
            ::kill(m_pid, SIGKILL);
            int nStatus = 0;
            ::waitpid(m_pid, &nStatus, 0);
            m_pid = -1;
        }
    }
    if (m_hStdout >= 0) ::close(m_hStdout);
    m_hStdout = -1;
}
