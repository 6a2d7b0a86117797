/*
 * Opens a raw pseudo-terminal pair, publishes its terminal end under a link and exchanges bytes
 * through the non-blocking master. Link relies on the path that Open stored, so Open comes first.
 * Failures inside Open and the destructor both go through Close, which resets every field and can
 * therefore run repeatedly.
 */
#include "bench/support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kPathSize = 256;
constexpr std::size_t kDrainChunk = 256;

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Without raw mode the terminal would echo bytes, translate line ends and hold input back until a
// newline. CLOCAL ignores modem lines and CREAD enables receiving.
bool makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Status flags are added to those already set; passing 0 leaves them alone and only sets
// close-on-exec, which keeps the descriptor out of started programs.
bool setFlags(int fd, int statusFlags) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | statusFlags) != 0) return false;
    return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

CPtyPeer::~CPtyPeer() {
    Close();
}

bool CPtyPeer::Open(std::string& error) {
    Close();
    if (openpty(&m_hMaster, &m_hTerminal, nullptr, nullptr, nullptr) != 0) {
        error = systemError("openpty");
        return false;
    }
    std::array<char, kPathSize> path{};
    if (ttyname_r(m_hTerminal, path.data(), path.size()) != 0) {
        // The message is built before Close, whose system calls may change errno.
        error = systemError("ttyname_r");
        Close();
        return false;
    }
    path.back() = '\0';
    m_strTerminal = path.data();
    if (!makeRaw(m_hTerminal) || !setFlags(m_hMaster, O_NONBLOCK) || !setFlags(m_hTerminal, 0)) {
        error = systemError("terminal settings");
        Close();
        return false;
    }
    return true;
}

bool CPtyPeer::Link(const std::string& linkPath, std::string& error) {
    // A missing path is fine, but anything left there would make symlink fail with EEXIST.
    if (::unlink(linkPath.c_str()) != 0 && errno != ENOENT) {
        error = systemError("unlink");
        return false;
    }
    if (::symlink(m_strTerminal.c_str(), linkPath.c_str()) != 0) {
        error = systemError("symlink");
        return false;
    }
    // Stored only after success, so Close removes no link that this object did not make.
    m_strLink = linkPath;
    return true;
}

bool CPtyPeer::WaitReadable(int nWaitMs) const {
    pollfd entry{m_hMaster, POLLIN, 0};
    return ::poll(&entry, 1, nWaitMs) > 0 && (entry.revents & POLLIN) != 0;
}

int CPtyPeer::Read(std::span<std::uint8_t> out) const {
    const ssize_t nGot = ::read(m_hMaster, out.data(), out.size());
    if (nGot < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return static_cast<int>(nGot);
}

void CPtyPeer::Drain() const {
    std::array<std::uint8_t, kDrainChunk> chunk{};
    // Ends on 0 or -1; on a blocking master the last read would hang instead.
    while (Read(chunk) > 0) {
    }
}

bool CPtyPeer::Write(std::uint8_t byte) const {
    return ::write(m_hMaster, &byte, 1) == 1;
}

void CPtyPeer::Close() {
    if (!m_strLink.empty()) ::unlink(m_strLink.c_str());
    if (m_hMaster >= 0) ::close(m_hMaster);
    if (m_hTerminal >= 0) ::close(m_hTerminal);
    m_hMaster = m_hTerminal = -1;
    m_strTerminal.clear();
    m_strLink.clear();
}
