// SPDX-License-Identifier: MIT
#include "pty/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Creates a terminal pair and moves bytes through its master end, while the slave end serves for
// its settings, its path and the count of its waiting input. Open comes first, since Link needs
// the path it stores; a failure after the pair exists closes it again. The master does not block,
// so waiting is done in poll, not in read or write. Closed descriptors become -1, which lets
// CloseMaster run before Close without closing a number twice.
constexpr std::size_t kPathSize = 256;
constexpr std::size_t kChunkSize = 512;
constexpr int kWriteWaitMs = 1000;
constexpr auto kInputDeadline = std::chrono::seconds(1);
constexpr auto kInputStep = std::chrono::milliseconds(1);

// Reads errno, so it must run before any other call that could change it.
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The line settings the generator runs with; the program under test sets its own on opening.
bool makeRaw(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    // CLOCAL ignores the modem control lines, which a pseudo-terminal does not have; CREAD lets
    // input be received.
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&settings, B19200);
    ::cfsetospeed(&settings, B19200);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool addFlags(int fd, int statusFlags) {
    // Existing status flags are read first and kept, as F_SETFL replaces the whole set.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | statusFlags) != 0) return false;
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

CPseudoTerminal::~CPseudoTerminal() {
    Close();
}

bool CPseudoTerminal::Open(std::string& error, ESettings settings) {
    Close();
    // No name buffer for openpty: it does not know the buffer's size. ttyname_r does.
    if (::openpty(&m_hMaster, &m_hSlave, nullptr, nullptr, nullptr) != 0) {
        error = systemError("openpty");
        m_hMaster = m_hSlave = -1;
        return false;
    }
    std::array<char, kPathSize> path{};
    if (::ttyname_r(m_hSlave, path.data(), path.size()) != 0) {
        // The message is made before Close, whose own system calls could overwrite errno.
        error = systemError("ttyname_r");
        Close();
        return false;
    }
    path.back() = '\0';
    m_strSlavePath = path.data();
    // The kernel mostly ignores the master's settings; raw on both ends does no harm.
    const bool bRaw = settings != ESettings::kRaw || (makeRaw(m_hSlave) && makeRaw(m_hMaster));
    // With kSystemDefault bRaw is true without makeRaw having run. Only the master gets
    // O_NONBLOCK; the slave gets just the close-on-exec flag.
    if (!bRaw || !addFlags(m_hMaster, O_NONBLOCK) || !addFlags(m_hSlave, 0)) {
        error = systemError("terminal settings");
        Close();
        return false;
    }
    return true;
}

bool CPseudoTerminal::Link(const std::string& linkPath, std::string& error) {
    // symlink fails on a name that exists, so the old one goes first; ENOENT only means there was
    // none.
    if (::unlink(linkPath.c_str()) != 0 && errno != ENOENT) {
        error = systemError("unlink");
        return false;
    }
    if (::symlink(m_strSlavePath.c_str(), linkPath.c_str()) != 0) {
        error = systemError("symlink");
        return false;
    }
    // Stored only after success, so Close never removes a path that this object failed to link.
    m_strLink = linkPath;
    return true;
}

bool CPseudoTerminal::WaitReadable(int nWaitMs) const {
    pollfd entry{m_hMaster, POLLIN, 0};
    // A hang-up without data wakes poll too, but does not set POLLIN and so counts as nothing to
    // read.
    return ::poll(&entry, 1, nWaitMs) > 0 && (entry.revents & POLLIN) != 0;
}

int CPseudoTerminal::Read(std::span<std::uint8_t> out) const {
    const ssize_t nGot = ::read(m_hMaster, out.data(), out.size());
    if (nGot < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return static_cast<int>(nGot);
}

std::vector<std::uint8_t> CPseudoTerminal::ReadMaster(std::size_t nCount, int nQuietMs) const {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, kChunkSize> chunk{};
    // The quiet time starts anew with each chunk, so the whole call can last longer than nQuietMs.
    while (bytes.size() < nCount && WaitReadable(nQuietMs)) {
        // Never asks for more than is still missing: for 600 bytes, at most 512 first, and 88 if
        // those all came. Later bytes stay queued for the next read.
        const std::size_t nWant = std::min(chunk.size(), nCount - bytes.size());
        const int nGot = Read(std::span(chunk).first(nWant));
        if (nGot <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + nGot);
    }
    return bytes;
}

void CPseudoTerminal::Drain() const {
    std::array<std::uint8_t, kChunkSize> chunk{};
    // Stops on an error as well as on an empty queue, since Read gives -1 or 0.
    while (Read(chunk) > 0) {
    }
}

bool CPseudoTerminal::WriteMaster(std::span<const std::uint8_t> bytes) const {
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        pollfd entry{m_hMaster, POLLOUT, 0};
        if (::poll(&entry, 1, kWriteWaitMs) <= 0) return false;
        // A write may take only part of the bytes; nDone marks where the next round goes on. After
        // a false return, some bytes may already be on the line.
        const ssize_t nWritten = ::write(m_hMaster, bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

int CPseudoTerminal::SlaveInputCount() const {
    int nCount = 0;
    return ::ioctl(m_hSlave, FIONREAD, &nCount) == 0 ? nCount : -1;
}

bool CPseudoTerminal::WaitForSlaveInput(int nCount) const {
    const auto deadline = std::chrono::steady_clock::now() + kInputDeadline;
    // An error reads as -1, below any count from zero up, so it is retried until the deadline.
    while (SlaveInputCount() < nCount) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kInputStep);
    }
    return true;
}

void CPseudoTerminal::CloseMaster() {
    if (m_hMaster >= 0) ::close(m_hMaster);
    m_hMaster = -1;
}

void CPseudoTerminal::Close() {
    // The link goes while the slave is still held, so it does not outlive the device it names.
    if (!m_strLink.empty()) ::unlink(m_strLink.c_str());
    CloseMaster();
    if (m_hSlave >= 0) ::close(m_hSlave);
    m_hSlave = -1;
    m_strSlavePath.clear();
    m_strLink.clear();
}
