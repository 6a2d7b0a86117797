#pragma once

#include <cstdint>
#include <span>
#include <string>

// The generator's end of a pseudo-terminal: the program under test opens the other end by its
// path (or a link to it). The peer keeps that end open itself, so the master never reports a
// hang-up while the program starts, closes or reopens it.
class CPtyPeer {
public:
    CPtyPeer() = default;
    ~CPtyPeer();
    CPtyPeer(const CPtyPeer&) = delete;
    CPtyPeer& operator=(const CPtyPeer&) = delete;

    // Opens the pair, both ends raw, the master non-blocking.
    bool Open(std::string& error);
    // Makes linkPath a symbolic link to the terminal (replacing what was there); removed again
    // when the peer goes.
    bool Link(const std::string& linkPath, std::string& error);
    const std::string& TerminalPath() const { return m_strTerminal; }

    // Waits up to nWaitMs for input; true when some is there.
    bool WaitReadable(int nWaitMs) const;
    // What has arrived, at most out.size() bytes, without waiting; 0 when nothing, -1 on error.
    int Read(std::span<std::uint8_t> out) const;
    // Throws away everything that has arrived.
    void Drain() const;
    bool Write(std::uint8_t byte) const;

private:
    void Close();

    int m_hMaster = -1;
    int m_hTerminal = -1;
    std::string m_strTerminal;
    std::string m_strLink;
};
