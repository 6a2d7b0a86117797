/*
 * Opens a pseudo-terminal pair and moves bytes through its master end, with time limits so that a
 * stuck line ends a test instead of hanging it. The master is non-blocking, and poll does the
 * waiting for reads and writes.
 */
#include "tests/link/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace {

constexpr std::size_t kPathSize = 256;
constexpr std::size_t kChunkSize = 512;
constexpr int kWriteWaitMs = 1000;
constexpr auto kInputDeadline = std::chrono::seconds(1);
constexpr auto kInputStep = std::chrono::milliseconds(1);

}  // namespace

CPtyPair::CPtyPair() {
    std::array<char, kPathSize> path{};
    if (::openpty(&m_hMaster, &m_hSlave, path.data(), nullptr, nullptr) != 0) {
        // With both at -1, IsOpen is false and the destructor closes nothing.
        m_hMaster = m_hSlave = -1;
        return;
    }
    path.back() = '\0';
    m_strSlavePath = path.data();
    ::fcntl(m_hMaster, F_SETFL, ::fcntl(m_hMaster, F_GETFL) | O_NONBLOCK);
}

CPtyPair::~CPtyPair() {
    CloseMaster();
    if (m_hSlave >= 0) ::close(m_hSlave);
}

bool CPtyPair::WriteMaster(const std::vector<unsigned char>& bytes) {
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        pollfd entry{m_hMaster, POLLOUT, 0};
        // The limit applies to each round, so a long write that keeps moving may take more than a
        // second in total.
        if (::poll(&entry, 1, kWriteWaitMs) <= 0) return false;
        const ssize_t nWritten = ::write(m_hMaster, bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten < 0) return false;
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

std::vector<unsigned char> CPtyPair::ReadMaster(std::size_t nCount, int nQuietMs) {
    std::vector<unsigned char> bytes;
    std::array<unsigned char, kChunkSize> chunk{};
    while (bytes.size() < nCount) {
        pollfd entry{m_hMaster, POLLIN, 0};
        // The quiet time starts anew after each chunk. A hang-up with no data left also ends the
        // read.
        if (::poll(&entry, 1, nQuietMs) <= 0 || (entry.revents & POLLIN) == 0) break;
        // Takes no more than was asked for: 700 bytes come as at most 512, then the rest.
        const std::size_t nWant = std::min(chunk.size(), nCount - bytes.size());
        const ssize_t nRead = ::read(m_hMaster, chunk.data(), nWant);
        if (nRead <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + nRead);
    }
    return bytes;
}

int CPtyPair::SlaveInputCount() const {
    int nCount = 0;
    // A failed query gives -1, which WaitForSlaveInput treats as too few bytes.
    return ::ioctl(m_hSlave, FIONREAD, &nCount) == 0 ? nCount : -1;
}

bool CPtyPair::WaitForSlaveInput(int nCount) const {
    const auto deadline = std::chrono::steady_clock::now() + kInputDeadline;
    while (SlaveInputCount() < nCount) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kInputStep);
    }
    return true;
}

void CPtyPair::CloseMaster() {
    if (m_hMaster >= 0) ::close(m_hMaster);
    // Keeps the destructor from closing the same descriptor number again.
    m_hMaster = -1;
}
