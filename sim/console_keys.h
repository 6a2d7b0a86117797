// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <vector>

// stdin as the generator's memory keys: the digits 1..8 press slots 0..7. On a terminal each key
// counts as soon as it is typed; from a pipe, lines work as well as single bytes.
class CConsoleKeys {
public:
    CConsoleKeys() = default;
    CConsoleKeys(const CConsoleKeys&) = delete;
    CConsoleKeys& operator=(const CConsoleKeys&) = delete;
    ~CConsoleKeys();

    void Begin();
    // The descriptor to poll; -1 once stdin has ended, so that poll no longer reports it.
    int Fd() const { return m_hInput; }
    // Reads what has arrived and appends the slots pressed.
    void Read(std::vector<int>& slots);

private:
    int m_hInput = -1;
    bool m_bRestoreTerminal = false;
    termios m_savedTerminal{};
};
