// SPDX-License-Identifier: MIT
#include "remote/listen_address.h"

namespace {

// Turns the text of a listen address into host and port and back, and words the warning for a host
// that is not loopback. Parsing splits the text at its last colon, checks host and port apart, and
// writes the result only when both hold, so a failed parse changes nothing but the error.
constexpr int kMaxPort = 65535;

bool parsePort(const QString& text, quint16& nPort) {
    bool bOk = false;
    const int value = text.toInt(&bOk);
    // toInt takes a sign, so "+80" and "-0" would pass the range test without the last two checks.
    if (!bOk || value < 0 || value > kMaxPort || text.startsWith('+') || text.startsWith('-')) {
        return false;
    }
    nPort = static_cast<quint16>(value);
    return true;
}

}  // namespace

bool ParseListenAddress(const QString& text, SListenAddress& address, QString& error) {
    SListenAddress parsed;
    QString portText = text;
    // The last colon splits "[::1]:5025" into "[::1]" and "5025"; text without a colon is all port
    // and keeps the default host.
    const qsizetype colon = text.lastIndexOf(':');
    if (colon >= 0) {
        QString hostText = text.left(colon);
        portText = text.mid(colon + 1);
        if (hostText.startsWith('[') && hostText.endsWith(']')) {
            hostText = hostText.mid(1, hostText.size() - 2);
        } else if (hostText.contains(':')) {
            error = QStringLiteral("an IPv6 address goes in brackets: [::1]:5025");
            return false;
        }
        if (!parsed.host.setAddress(hostText)) {
            error = QStringLiteral("not a numeric address: %1").arg(hostText);
            return false;
        }
    }
    if (!parsePort(portText, parsed.nPort)) {
        error = QStringLiteral("not a port number 0 to 65535: %1").arg(portText);
        return false;
    }
    address = parsed;
    return true;
}

QString ListenAddressText(const QHostAddress& host, quint16 nPort) {
    // The brackets let ParseListenAddress read the text back.
    const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(host.toString())
                                 : host.toString();
    return QStringLiteral("%1:%2").arg(hostText).arg(nPort);
}

QString ExposureWarning(const QHostAddress& host) {
    if (host.isLoopback()) return {};
    return QStringLiteral(
               "warning: SCPI on %1 is open to the network: anyone who can reach it drives the "
               "generator")
        .arg(host.toString());
}
