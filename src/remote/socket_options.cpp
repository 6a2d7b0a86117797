// SPDX-License-Identifier: MIT
#include "remote/socket_options.h"

#include <QAbstractSocket>
#include <QVariant>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

// Makes a TCP connection whose peer has vanished end by itself. On Linux an idle one is probed
// after 60 s, then every 10 s up to 6 times, so it is given up after about 60 + 6 x 10 = 120 s.
constexpr int kIdleSeconds = 60;
constexpr int kProbeIntervalSeconds = 10;
constexpr int kProbes = 6;
// Unacknowledged data for this long ends the connection, in ms.
constexpr unsigned kUserTimeoutMs = 120000;

}  // namespace

void SetKeepAlive(QAbstractSocket& socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, QVariant(1));
#ifdef Q_OS_LINUX
    const auto handle = static_cast<int>(socket.socketDescriptor());
    if (handle < 0) return;
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &kIdleSeconds, sizeof kIdleSeconds);
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &kProbeIntervalSeconds,
               sizeof kProbeIntervalSeconds);
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &kProbes, sizeof kProbes);
    // Covers what the probes do not: they wait while sent data is unacknowledged.
    setsockopt(handle, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof kUserTimeoutMs);
#endif
}
