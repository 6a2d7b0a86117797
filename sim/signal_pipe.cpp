// SPDX-License-Identifier: MIT
#include "sim/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Carries the end signals out of their handler into a pipe that a poll loop can watch. Install
// makes both ends non-blocking, publishes the write end in s_hWritePipe and only then installs the
// handler, which writes one byte per call; the destructor undoes this in reverse.
constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler; set before the handlers are installed and cleared after they are gone.
volatile std::sig_atomic_t s_hWritePipe = -1;

void onEndSignal(int signal) {
    // write may change errno while the interrupted code still needs its own value, so it is put
    // back.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(s_hWritePipe, &byte, 1);
    errno = savedErrno;
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

bool CSignalPipe::Install(std::string& error) {
    std::array<int, 2> ends{-1, -1};
    if (pipe(ends.data()) != 0 || !setNonBlocking(ends[0]) || !setNonBlocking(ends[1])) {
        error = std::string("signal pipe: ") + std::strerror(errno);
        return false;
    }
    m_hRead = ends[0];
    m_hWrite = ends[1];
    s_hWritePipe = m_hWrite;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes calls such as a blocked read; poll still returns EINTR, so its caller
    // must go round again.
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        if (sigaction(signal, &action, nullptr) != 0) {
            error = std::string("sigaction: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

CSignalPipe::~CSignalPipe() {
    if (m_hWrite < 0) return;
    // The default actions come back first, so that no handler runs with a closed descriptor.
    for (const int signal : kEndSignals) std::signal(signal, SIG_DFL);
    s_hWritePipe = -1;
    close(m_hRead);
    close(m_hWrite);
}
