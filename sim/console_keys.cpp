// SPDX-License-Identifier: MIT
#include "sim/console_keys.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

constexpr char kFirstKey = '1';
constexpr char kLastKey = '8';
constexpr std::size_t kReadSize = 64;

}  // namespace

CConsoleKeys::~CConsoleKeys() {
    if (m_bRestoreTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &m_savedTerminal);
}

void CConsoleKeys::Begin() {
    m_hInput = STDIN_FILENO;
    if (!isatty(m_hInput)) return;
    // Started in the background ("kolvane-sim &"): reading or setting the terminal would only
    // get us stopped, so the keys stay with the foreground job.
    if (tcgetpgrp(m_hInput) != getpgrp()) {
        m_hInput = -1;
        return;
    }
    if (tcgetattr(m_hInput, &m_savedTerminal) != 0) return;
    termios keys = m_savedTerminal;
    // Keys one at a time; echo and Ctrl-C stay as they were.
    keys.c_lflag &= static_cast<tcflag_t>(~ICANON);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    m_bRestoreTerminal = tcsetattr(m_hInput, TCSANOW, &keys) == 0;
}

void CConsoleKeys::Read(std::vector<int>& slots) {
    if (m_hInput < 0) return;
    std::array<char, kReadSize> buffer{};
    const ssize_t count = read(m_hInput, buffer.data(), buffer.size());
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count <= 0) {
        // End of input (or a broken one) is not the end of the program: stop listening.
        m_hInput = -1;
        return;
    }
    const auto length = std::min(static_cast<std::size_t>(count), buffer.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char key = buffer[i];
        if (key >= kFirstKey && key <= kLastKey) slots.push_back(key - kFirstKey);
    }
}
