// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Turns SIGINT, SIGTERM and SIGHUP into a readable descriptor (the self-pipe trick), so the
// poll loop sees them like any other input and ends cleanly. One instance per process.
class CSignalPipe {
public:
    CSignalPipe() = default;
    CSignalPipe(const CSignalPipe&) = delete;
    CSignalPipe& operator=(const CSignalPipe&) = delete;
    ~CSignalPipe();

    bool Install(std::string& error);
    int ReadFd() const { return m_hRead; }

private:
    int m_hRead = -1;
    int m_hWrite = -1;
};
