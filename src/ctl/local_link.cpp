// SPDX-License-Identifier: MIT
#include "ctl/local_link.h"

#include <algorithm>
#include <chrono>

#include "link/stop_signals.h"

#ifdef _WIN32
#include <QDeadlineTimer>
#else
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <thread>
#endif

namespace {

// A panel that is there answers a connect at once, in ms.
constexpr int kConnectWaitMs = 500;
// A reply line is short; anything longer is no panel's.
constexpr std::size_t kMaxReply = 64 * 1024;

}  // namespace

#ifdef _WIN32

namespace {
// A reply is waited for in slices this long, in ms, so that Ctrl-C ends the wait.
constexpr qint64 kWaitSliceMs = 100;
}  // namespace

CLocalLink::~CLocalLink() = default;

bool CLocalLink::Connect(const QString& path) {
    m_socket.connectToServer(path);
    return m_socket.waitForConnected(kConnectWaitMs);
}

bool CLocalLink::Send(std::string_view line) {
    std::string text(line);
    text += '\n';
    m_socket.write(text.data(), static_cast<qint64>(text.size()));
    return m_socket.waitForBytesWritten(kConnectWaitMs) || m_socket.bytesToWrite() == 0;
}

bool CLocalLink::Receive(std::string& line, int nTimeoutMs) {
    const QDeadlineTimer deadline(nTimeoutMs);
    while (!m_socket.canReadLine()) {
        if (m_socket.bytesAvailable() > static_cast<qint64>(kMaxReply) || deadline.hasExpired()) {
            return false;
        }
        if (CStopSignals::Caught() != 0) return false;
        const qint64 slice = std::min(deadline.remainingTime(), kWaitSliceMs);
        if (!m_socket.waitForReadyRead(static_cast<int>(slice)) &&
            m_socket.state() != QLocalSocket::ConnectedState) {
            return false;
        }
    }
    QByteArray text = m_socket.readLine(static_cast<qint64>(kMaxReply));
    if (text.endsWith('\n')) text.chop(1);
    line.assign(text.constData(), static_cast<std::size_t>(text.size()));
    return true;
}

#else

namespace {

using Clock = std::chrono::steady_clock;

// A listener whose queue is full refuses a connect that does not wait; it is tried again this
// often, in ms, until kConnectWaitMs is over.
constexpr int kConnectRetryMs = 10;
constexpr std::size_t kReadChunk = 4096;

// What is left of a wait of at most kConnectWaitMs, in whole ms rounded up; 0 once it is over.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, kConnectWaitMs));
}

// Waits until fd is ready for events, a stop signal comes, or nMs pass; false unless ready.
bool waitFor(int fd, short events, int nMs) {
    std::array<pollfd, 2> entries{{{fd, events, 0}, {CStopSignals::WakeDescriptor(), POLLIN, 0}}};
    const nfds_t nCount = entries[1].fd >= 0 ? 2 : 1;
    const int nReady = ::poll(entries.data(), nCount, nMs);
    return nReady > 0 && entries[0].revents != 0;
}

}  // namespace

CLocalLink::~CLocalLink() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CLocalLink::Connect(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    for (;;) {
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN || remainingMs(deadline) == 0 || CStopSignals::Caught() != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kConnectRetryMs));
    }
    ::close(m_fd);
    m_fd = -1;
    return false;
}

bool CLocalLink::Send(std::string_view line) {
    if (m_fd < 0) return false;
    std::string text(line);
    text += '\n';
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    std::size_t nSent = 0;
    while (nSent < text.size()) {
        const ssize_t n = ::send(m_fd, text.data() + nSent, text.size() - nSent, MSG_NOSIGNAL);
        if (n > 0) {
            nSent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        if (!waitFor(m_fd, POLLOUT, remainingMs(deadline))) return false;
    }
    return true;
}

bool CLocalLink::Receive(std::string& line, int nTimeoutMs) {
    if (m_fd < 0) return false;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max(nTimeoutMs, 0));
    std::size_t nEnd = m_received.find('\n');
    while (nEnd == std::string::npos) {
        if (m_received.size() > kMaxReply || CStopSignals::Caught() != 0) return false;
        std::array<char, kReadChunk> chunk{};
        const ssize_t n = ::read(m_fd, chunk.data(), chunk.size());
        if (n > 0) {
            const std::size_t nFrom = m_received.size();
            m_received.append(chunk.data(), static_cast<std::size_t>(n));
            if (const std::size_t nAt = m_received.find('\n', nFrom); nAt != std::string::npos) {
                nEnd = nAt;
            }
            continue;
        }
        if (n == 0) return false;  // the panel has closed the socket
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        const int nWaitMs = static_cast<int>(std::min<long long>(left.count(), nTimeoutMs));
        if (!waitFor(m_fd, POLLIN, nWaitMs)) {
            if (Clock::now() >= deadline || CStopSignals::Caught() != 0) return false;
        }
    }
    if (nEnd > kMaxReply) return false;
    line.assign(m_received, 0, nEnd);
    m_received.erase(0, nEnd + 1);
    return true;
}

#endif
