// SPDX-License-Identifier: MIT
#pragma once

// A live process under another program's name, to hold a lock file as that program would:
// `sleep 60` started through a link of that name in a folder of the test's, so that the system
// names it so (/proc/PID/comm). Killed when the sleeper goes. POSIX only.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

class CNamedSleeper {
public:
    CNamedSleeper(const std::string& directory, const std::string& name) {
        const std::string link = directory + "/" + name;
        if (::symlink("/usr/bin/sleep", link.c_str()) != 0 &&
            ::symlink("/bin/sleep", link.c_str()) != 0) {
            return;
        }
        std::string arg0 = link;
        char arg1[] = "60";
        char* argv[] = {arg0.data(), arg1, nullptr};
        if (::posix_spawn(&m_pid, link.c_str(), nullptr, nullptr, argv, environ) != 0) m_pid = -1;
    }
    ~CNamedSleeper() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CNamedSleeper(const CNamedSleeper&) = delete;
    CNamedSleeper& operator=(const CNamedSleeper&) = delete;

    long Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
