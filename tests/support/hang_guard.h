// SPDX-License-Identifier: MIT
#pragma once

// Turns a hang of the code under test into a failure: while a guard lives, SIGALRM comes after
// a generous limit and, having no SA_RESTART, ends a blocked open, read or poll with EINTR, so
// the test goes on to report instead of waiting for ever. POSIX only; one guard at a time.

#include <signal.h>
#include <unistd.h>

class CHangGuard {
public:
    static constexpr unsigned kLimitSeconds = 20;

    CHangGuard() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &m_old);
        ::alarm(kLimitSeconds);
    }
    ~CHangGuard() {
        ::alarm(0);
        sigaction(SIGALRM, &m_old, nullptr);
    }
    CHangGuard(const CHangGuard&) = delete;
    CHangGuard& operator=(const CHangGuard&) = delete;

private:
    struct sigaction m_old {};
};
