// SPDX-License-Identifier: MIT
#pragma once

#include <QLocalSocket>
#include <QString>

#include "ctl/remote_runner.h"

// The local socket of a panel that holds the port, as a SCPI link; it waits on its own, with no
// event loop.
class CLocalLink : public IScpiLink {
public:
    // False when nothing answers at path: no panel holds the port.
    bool Connect(const QString& path);
    bool Send(std::string_view line) override;
    bool Receive(std::string& line, int nTimeoutMs) override;

private:
    QLocalSocket m_socket;
};
