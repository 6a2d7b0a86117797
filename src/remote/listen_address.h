// SPDX-License-Identifier: MIT
#pragma once

#include <QHostAddress>
#include <QString>

// Where the SCPI server listens: "[HOST:]PORT", the host a numeric address ("[::1]:5025" for
// IPv6) and 127.0.0.1 when left out.
struct SListenAddress {
    QHostAddress host{QHostAddress::LocalHost};
    quint16 nPort = 5025;
};

// The port SCPI instruments serve on.
inline constexpr quint16 kDefaultScpiPort = 5025;

// False with a message for any other text; port 0 asks the system for a free one.
bool ParseListenAddress(const QString& text, SListenAddress& address, QString& error);
// "127.0.0.1:5025", "[::1]:5025".
QString ListenAddressText(const QHostAddress& host, quint16 nPort);
// The warning for an address other hosts can reach, empty for a loopback one.
QString ExposureWarning(const QHostAddress& host);
