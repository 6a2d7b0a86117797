// SPDX-License-Identifier: MIT
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <vector>

#include "scpi/scpi_executor.h"
#include "scpi/scpi_processor.h"

class QLocalServer;
class QTcpServer;
class CScpiClient;

// Serves the SCPI command set over TCP and over a local socket, each client with its own
// processor on the one executor. At most kMaxClients at once, over both; one more is told so and
// closed. TCP connections carry keep-alive probes, so that a peer that vanished is noticed.
class CScpiServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 16;

    CScpiServer(IScpiExecutor& executor, SScpiIdentity identity, QObject* parent = nullptr);
    ~CScpiServer() override;

    bool ListenTcp(const QHostAddress& host, quint16 nPort, QString& error);
    // A socket at path, for this user alone (mode 0600). A stale socket of a program that has
    // gone is replaced; one that answers is left alone, and the listen fails.
    bool ListenLocal(const QString& path, QString& error);
    void Close();

    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // "127.0.0.1:5025", the port the system gave when 0 was asked for; empty without TCP.
    QString TcpAddress() const;
    quint16 TcpPort() const;
    QString LocalPath() const { return m_strLocalPath; }
    qint64 BufferedBytes() const;

signals:
    void ClientsChanged(int nClients);

private:
    void OnTcpConnection();
    void OnLocalConnection();
    void Adopt(QIODevice* device);
    void OnClosed(CScpiClient* client);

    IScpiExecutor& m_executor;
    SScpiIdentity m_identity;
    QTcpServer* m_pTcp = nullptr;
    QLocalServer* m_pLocal = nullptr;
    QString m_strLocalPath;
    std::vector<CScpiClient*> m_clients;
};
