// SPDX-License-Identifier: MIT
#include "ctl/local_link.h"

#include <QDeadlineTimer>
#include <algorithm>

#include "link/stop_signals.h"

namespace {

// A panel that is there answers a connect at once, in ms.
constexpr int kConnectWaitMs = 500;
// A reply line is short; anything longer is no panel's.
constexpr qint64 kMaxReply = 64 * 1024;
// A reply is waited for in slices this long, in ms, so that Ctrl-C or SIGTERM ends the wait.
constexpr qint64 kWaitSliceMs = 100;

}  // namespace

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
        if (m_socket.bytesAvailable() > kMaxReply || deadline.hasExpired()) return false;
        if (CStopSignals::Caught() != 0) return false;
        const qint64 slice = std::min(deadline.remainingTime(), kWaitSliceMs);
        if (!m_socket.waitForReadyRead(static_cast<int>(slice)) &&
            m_socket.state() != QLocalSocket::ConnectedState) {
            return false;
        }
    }
    QByteArray text = m_socket.readLine(kMaxReply);
    if (text.endsWith('\n')) text.chop(1);
    line.assign(text.constData(), static_cast<std::size_t>(text.size()));
    return true;
}
