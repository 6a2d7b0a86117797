// SPDX-License-Identifier: MIT
#include "ctl/console_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "ctl/ctl_runner.h"
#include "link/stop_signals.h"

namespace {

// Why output was lost, from the first failure; empty while nothing was.
std::string g_strLost;

void lose(const std::string& why) {
    if (g_strLost.empty()) g_strLost = why;
}

std::string errorText(int nError) {
    return std::error_code(nError, std::generic_category()).message();
}

// Every byte, or false with errno set. A descriptor left non-blocking by a shell is waited for.
// A write that blocks (a reader that stopped reading) ends when a stop signal comes: the stop
// signals have no SA_RESTART, and the program is on its way out.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN && CStopSignals::Caught() == 0) {
            std::array<pollfd, 2> entries{pollfd{fd, POLLOUT, 0},
                                          pollfd{CStopSignals::WakeDescriptor(), POLLIN, 0}};
            ::poll(entries.data(), entries[1].fd >= 0 ? 2 : 1, -1);
        } else if (n == 0 || errno != EINTR || CStopSignals::Caught() != 0) {
            if (n == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

bool g_bOutClosed = false, g_bErrClosed = false;

void writeTo(int fd, bool bClosed, const char* pName, std::string_view text) {
    if (text.empty()) return;
    if (bClosed) return lose(std::string(pName) + " is closed");
    if (!writeAll(fd, text))
        lose("cannot write to " + std::string(pName) + ": " + errorText(errno));
}

}  // namespace

void CConsoleOutput::Guard() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int nNull = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (nNull >= 0 && nNull != fd) {
            ::dup2(nNull, fd);
            ::close(nNull);
        }
        if (fd == STDOUT_FILENO) g_bOutClosed = true;
        if (fd == STDERR_FILENO) g_bErrClosed = true;
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void CConsoleOutput::Out(std::string_view text) {
    writeTo(STDOUT_FILENO, g_bOutClosed, "standard output", text);
}

void CConsoleOutput::Err(std::string_view text) {
    writeTo(STDERR_FILENO, g_bErrClosed, "standard error", text);
}

int CConsoleOutput::Finish(int nStatus) {
    if (g_strLost.empty()) return nStatus;
    if (!g_bErrClosed) writeAll(STDERR_FILENO, "kolvane-ctl: output lost: " + g_strLost + "\n");
    return nStatus == kExitDone ? kExitOutputLost : nStatus;
}
