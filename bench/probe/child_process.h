// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <span>
#include <string>

// One program started by the probe, ended by its process id when the probe is done with it.
class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH) with argv, which must end with nullptr. Its stdout goes
    // to a pipe when bCaptureStdout, otherwise to /dev/null; stderr is ours.
    bool Start(std::span<char* const> argv, bool bCaptureStdout, std::string& error);
    // The read end of the stdout pipe, -1 without one.
    int Stdout() const { return m_hStdout; }
    // True once the program has ended (it is then reaped).
    bool HasExited();
    // SIGTERM, then SIGKILL when it has not ended within a grace period; reaps it.
    void Terminate();

private:
    pid_t m_pid = -1;
    int m_hStdout = -1;
};
