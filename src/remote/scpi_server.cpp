// SPDX-License-Identifier: MIT
#include "remote/scpi_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "remote/listen_address.h"
#include "remote/scpi_client.h"
#include "remote/socket_options.h"

namespace {

// How long a connect to an existing local socket may take before it counts as stale, in ms.
constexpr int kStaleProbeMs = 200;

// Disconnecting, unlike an abort, lets the queued line go out first. The 16 in the text is a
// literal and has to follow kMaxClients.
void refuse(QIODevice* device) {
    device->write("-310,\"System error;too many clients, at most 16\"\n");
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        socket->disconnectFromHost();
    } else if (auto* local = qobject_cast<QLocalSocket*>(device)) {
        local->disconnectFromServer();
    }
}

}  // namespace

CScpiServer::CScpiServer(IScpiExecutor& executor, SScpiIdentity identity, QObject* parent)
    : QObject(parent), m_executor(executor), m_identity(std::move(identity)) {}

CScpiServer::~CScpiServer() {
    Close();
}

// The new server has to listen before the old one is given up, so a failed call leaves the old one
// serving.
bool CScpiServer::ListenTcp(const QHostAddress& host, quint16 nPort, QString& error) {
    auto* server = new QTcpServer(this);
    if (!server->listen(host, nPort)) {
        error = QStringLiteral("cannot listen on %1: %2")
                    .arg(ListenAddressText(host, nPort), server->errorString());
        delete server;
        return false;
    }
    // Clients of the old server stay: each adopted socket has its CScpiClient as parent and does
    // not go with the server.
    delete m_pTcp;
    m_pTcp = server;
    connect(m_pTcp, &QTcpServer::newConnection, this, &CScpiServer::OnTcpConnection);
    return true;
}

bool CScpiServer::ListenLocal(const QString& path, QString& error) {
    // A socket file left by a program that has ended still blocks listen, so it is removed, but
    // only after nobody answered within 200 ms.
    if (QFile::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kStaleProbeMs)) {
            error = QStringLiteral("%1 is served by another program").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);
    }
    auto* server = new QLocalServer(this);
    // Takes effect only when set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, server->errorString());
        delete server;
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    delete m_pLocal;
    m_pLocal = server;
    m_strLocalPath = path;
    connect(m_pLocal, &QLocalServer::newConnection, this, &CScpiServer::OnLocalConnection);
    return true;
}

// Servers go first, so no client joins while the list is emptied. Clients are deleted on the spot
// with any lines they still hold, so this must not be called from within one of them;
// ClientsChanged is not emitted.
void CScpiServer::Close() {
    delete m_pTcp;
    m_pTcp = nullptr;
    if (m_pLocal != nullptr) {
        delete m_pLocal;  // removes its socket file
        m_pLocal = nullptr;
        m_strLocalPath.clear();
    }
    // Emptied before the deletes, so that ClientCount and BufferedBytes do not see a deleted
    // client.
    const std::vector<CScpiClient*> clients = std::move(m_clients);
    m_clients.clear();
    for (CScpiClient* client : clients) delete client;
}

QString CScpiServer::TcpAddress() const {
    if (m_pTcp == nullptr) return {};
    return ListenAddressText(m_pTcp->serverAddress(), m_pTcp->serverPort());
}

quint16 CScpiServer::TcpPort() const {
    return m_pTcp == nullptr ? 0 : m_pTcp->serverPort();
}

qint64 CScpiServer::BufferedBytes() const {
    qint64 total = 0;
    for (const CScpiClient* client : m_clients) total += client->BufferedBytes();
    return total;
}

void CScpiServer::OnTcpConnection() {
    // One newConnection may stand for several waiting connections, so the loop runs until none is
    // left.
    while (QTcpSocket* socket = m_pTcp->nextPendingConnection()) {
        SetKeepAlive(*socket);
        Adopt(socket);
    }
}

void CScpiServer::OnLocalConnection() {
    while (QLocalSocket* socket = m_pLocal->nextPendingConnection()) Adopt(socket);
}

void CScpiServer::Adopt(QIODevice* device) {
    // Only adopted clients count: with 16 in m_clients the next is refused, whichever server it
    // came through.
    if (ClientCount() >= kMaxClients) {
        // Gone once its refusal is out, or at the latest with the server.
        device->setParent(this);
        connect(device, &QIODevice::aboutToClose, device, &QObject::deleteLater);
        refuse(device);
        return;
    }
    auto* client = new CScpiClient(device, m_executor, m_identity, this);
    connect(client, &CScpiClient::Closed, this, &CScpiServer::OnClosed);
    m_clients.push_back(client);
    emit ClientsChanged(ClientCount());
}

void CScpiServer::OnClosed(CScpiClient* client) {
    const auto it = std::find(m_clients.begin(), m_clients.end(), client);
    if (it == m_clients.end()) return;
    m_clients.erase(it);
    // Closed is emitted from within the client's Pump, so the client has to outlive this call.
    client->deleteLater();
    emit ClientsChanged(ClientCount());
}
