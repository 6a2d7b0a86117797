// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "ctl/remote_runner.h"

#ifdef _WIN32
#include <QLocalSocket>
#endif

// The local socket of a panel that holds the port, as a SCPI link; it waits on its own, with no
// event loop. On Unix it is a plain socket, so that kolvane-ctl loads no Qt Network for it.
class CLocalLink : public IScpiLink {
public:
    CLocalLink() = default;
    ~CLocalLink() override;
    CLocalLink(const CLocalLink&) = delete;
    CLocalLink& operator=(const CLocalLink&) = delete;

    // False when nothing answers at path: no panel holds the port.
    bool Connect(const QString& path);
    bool Send(std::string_view line) override;
    bool Receive(std::string& line, int nTimeoutMs) override;

private:
#ifdef _WIN32
    QLocalSocket m_socket;
#else
    int m_fd = -1;
    std::string m_received;  // what has come and is not handed out yet
#endif
};
