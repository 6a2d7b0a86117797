// SPDX-License-Identifier: MIT
#pragma once

// A pseudo-terminal, the generator's end of the line: the holder works the master side and the
// program under test (or the panel) opens the slave by its path or a link to it. The holder
// keeps a descriptor of its own on the slave, so the master never reads a hang-up while that
// program starts, closes or reopens the port, and so its input queue can be looked at.
// POSIX only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CPseudoTerminal {
public:
    // kRaw: both ends raw at 19200 Bd, as the generator runs its line. kSystemDefault: the line
    // as the system makes it, for a test of the settings that the program under test applies.
    enum class ESettings { kRaw, kSystemDefault };

    CPseudoTerminal() = default;
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // Opens a new pair (closing any old one); the master does not block, neither end is
    // inherited by child processes.
    bool Open(std::string& error, ESettings settings = ESettings::kRaw);
    bool IsOpen() const { return m_hMaster >= 0 && m_hSlave >= 0; }
    int MasterFd() const { return m_hMaster; }
    int SlaveFd() const { return m_hSlave; }
    const std::string& SlavePath() const { return m_strSlavePath; }
    // Makes linkPath a symbolic link to the slave (replacing what was there); removed again on
    // close.
    bool Link(const std::string& linkPath, std::string& error);

    // Waits up to nWaitMs for input on the master; true when some is there.
    bool WaitReadable(int nWaitMs) const;
    // What has arrived, at most out.size() bytes, without waiting; 0 when nothing, -1 on error.
    int Read(std::span<std::uint8_t> out) const;
    // Reads until nCount bytes came or nothing came for nQuietMs.
    std::vector<std::uint8_t> ReadMaster(std::size_t nCount, int nQuietMs) const;
    // Throws away everything that has arrived.
    void Drain() const;
    // Writes every byte, waiting up to a second for room each time.
    bool WriteMaster(std::span<const std::uint8_t> bytes) const;
    bool Write(std::uint8_t byte) const { return WriteMaster({&byte, 1}); }

    // The bytes waiting in the slave's input queue, -1 on error.
    int SlaveInputCount() const;
    // True once the slave's input queue holds at least nCount bytes (gives up after a second).
    bool WaitForSlaveInput(int nCount) const;
    // Hangs the line up: the slave's other readers see the device go.
    void CloseMaster();

private:
    void Close();

    int m_hMaster = -1;
    int m_hSlave = -1;
    std::string m_strSlavePath;
    std::string m_strLink;
};
