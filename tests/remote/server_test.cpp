// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "remote/local_socket_path.h"
#include "remote/scpi_server.h"
#include "tests/support/fake_scpi_executor.h"

namespace {

// A generous limit for what should take milliseconds: the tests wait for events, not for time.
constexpr int kWaitMs = 20000;

// The sockets move data only while this thread's event loop runs, so waiting means pumping it, up
// to 10 ms at a time. The condition is tested before the deadline: one that already holds passes
// even with no time left.
bool waitFor(const std::function<bool()>& condition, int ms = kWaitMs) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class ServerTest : public testing::Test {
protected:
    // Port 0 lets the system choose a free port, which TcpPort() then reports, so parallel runs do
    // not collide. EXPECT is used because ASSERT returns a value-less result from the function,
    // which a constructor does not allow.
    ServerTest() : server(executor, {"Maker", "Model", "0", "1.0"}) {
        QString error;
        EXPECT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    }

    // Connected means that the client's side of the handshake is done; the server may not have
    // taken the connection yet. Tests that depend on the count therefore wait for ClientCount()
    // too.
    std::unique_ptr<QTcpSocket> Connect() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server.TcpPort());
        EXPECT_TRUE(waitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }
    // The next reply line, without its '\n'; "(none)" when none comes.
    static QByteArray ReadLine(QIODevice& socket) {
        if (!waitFor([&] { return socket.canReadLine(); })) return "(none)";
        return socket.readLine().chopped(1);
    }
    static QByteArray Ask(QIODevice& socket, const QByteArray& line) {
        socket.write(line + "\n");
        return ReadLine(socket);
    }

    CFakeScpiExecutor executor;
    CScpiServer server;
};

TEST_F(ServerTest, AnswersLinesEndingInLfOrCrLf) {
    auto socket = Connect();
    EXPECT_EQ(Ask(*socket, "*IDN?"), "Maker,Model,0,1.0");
    EXPECT_EQ(Ask(*socket, "FREQ 2000;FREQ?\r"), "2000");
    EXPECT_EQ(Ask(*socket, "SYST:ERR?"), "0,\"No error\"");
    EXPECT_EQ(server.TcpAddress(), QStringLiteral("127.0.0.1:%1").arg(server.TcpPort()));
}

TEST_F(ServerTest, AClientWaitingForTheGeneratorDoesNotDelayAnother) {
    executor.bHold = true;
    auto first = Connect();
    auto second = Connect();
    first->write("FREQ 2000;FREQ?\n");
    ASSERT_TRUE(waitFor([&] { return executor.held.size() == 1; }));
    EXPECT_EQ(Ask(*second, "FUNC?"), "SIN");
    EXPECT_FALSE(first->canReadLine());
    executor.Finish();
    EXPECT_EQ(ReadLine(*first), "2000");
}

// All 400 lines are written before a reply is read, so they queue up. The number changes from line
// to line, which makes a lost or swapped reply show. For 100 the second client reads 36: 0x64
// without 0x40 is 0x24.
TEST_F(ServerTest, EachClientsRepliesComeInTheOrderOfItsLines) {
    auto first = Connect();
    auto second = Connect();
    for (int i = 0; i < 200; ++i) {
        first->write(QByteArray("*ESE ") + QByteArray::number(i) + ";*ESE?\n");
        second->write(QByteArray("*SRE ") + QByteArray::number(i) + ";*SRE?\n");
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(ReadLine(*first), QByteArray::number(i));
        ASSERT_EQ(ReadLine(*second), QByteArray::number(i & ~0x40));  // bit 6 is no enable
    }
}

TEST_F(ServerTest, OneClientTooManyIsToldAndClosed) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < CScpiServer::kMaxClients; ++i) clients.push_back(Connect());
    ASSERT_TRUE(waitFor([&] { return server.ClientCount() == CScpiServer::kMaxClients; }));
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, server.TcpPort());
    EXPECT_EQ(ReadLine(extra), "-310,\"System error;too many clients, at most 16\"");
    EXPECT_TRUE(waitFor([&] { return extra.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server.ClientCount(), CScpiServer::kMaxClients);
    EXPECT_EQ(Ask(*clients.back(), "*OPC?"), "1");
    // A place that comes free takes the next one.
    clients.front()->disconnectFromHost();
    // Without this wait the new client could arrive while the old one still counts, and be
    // refused.
    ASSERT_TRUE(waitFor([&] { return server.ClientCount() == CScpiServer::kMaxClients - 1; }));
    auto next = Connect();
    EXPECT_EQ(Ask(*next, "*OPC?"), "1");
}

// The limit leaves out the '\n'. A valid FREQ 2000 padded to 65537 bytes is dropped whole, not cut
// short and run. The line of over a megabyte may arrive in many reads yet leaves a single error,
// so the second SYST:ERR? after it finds none.
TEST_F(ServerTest, ALineBeyondTheLimitIsAnErrorAndTheNextLineRuns) {
    auto socket = Connect();
    // Exactly at the limit still runs; one byte more does not.
    QByteArray atLimit = "*OPC?";
    atLimit += QByteArray(65536 - atLimit.size(), ' ');
    EXPECT_EQ(Ask(*socket, atLimit), "1");
    socket->write("FREQ 2000" + QByteArray(65537 - 9, ' ') + "\n");
    EXPECT_EQ(Ask(*socket, "SYST:ERR?"), "-223,\"Too much data;a line beyond 65536 bytes\"");
    socket->write("FREQ 3000;" + QByteArray(1 << 20, 'F') + "\n");
    EXPECT_EQ(Ask(*socket, "SYST:ERR?"), "-223,\"Too much data;a line beyond 65536 bytes\"");
    EXPECT_EQ(Ask(*socket, "SYST:ERR?"), "0,\"No error\"");
    EXPECT_TRUE(executor.applied.empty());
}

TEST_F(ServerTest, AClientThatLeavesItsRepliesUnreadHoldsOnlyItself) {
    auto stalled = Connect();
    // With a read buffer of one byte the client stops taking data, and replies back up into the
    // server. A line holds 10001 queries in 60006 bytes, under the line limit, and earns about 180
    // KB of replies; all 200 lines would come to some 36 MB.
    stalled->setReadBufferSize(1);
    QByteArray line;
    while (line.size() < 60000) line += "*IDN?;";
    line += "*IDN?\n";
    QByteArray flood;
    for (int i = 0; i < 200; ++i) flood += line;
    stalled->write(flood);
    // The server holds at most its unread limit, a line and its replies, and a read.
    ASSERT_TRUE(waitFor([&] { return server.BufferedBytes() >= 256 * 1024; }));
    auto other = Connect();
    EXPECT_EQ(Ask(*other, "*IDN?"), "Maker,Model,0,1.0");
    // Gives the server the chance to read on, if it would; right after the first 256 KiB the bound
    // below would prove little.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LT(server.BufferedBytes(), 1 << 20);
}

// The fixed seed gives the same bytes on each run. The '\n' before *OPC? ends the last junk line
// so that the query stands alone, and its 1 must be the first reply, as junk draws none.
TEST_F(ServerTest, RandomBytesNeverReachTheExecutor) {
    auto socket = Connect();
    std::mt19937 random(19);
    QByteArray junk;
    for (int i = 0; i < (1 << 20); ++i) junk += static_cast<char>(random() & 0xFF);
    socket->write(junk);
    EXPECT_EQ(Ask(*socket, "\n*OPC?"), "1");
    EXPECT_TRUE(executor.applied.empty());
}

// disconnectFromHost() sends what is still buffered before it closes, so both lines arrive. The
// second operation is awaited after the first is finished, and the final 3000 shows that they ran
// in order.
TEST_F(ServerTest, TheLinesOfAClientThatHangsUpStillRun) {
    executor.bHold = true;
    auto socket = Connect();
    ASSERT_TRUE(waitFor([&] { return server.ClientCount() == 1; }));
    socket->write("FREQ 2000\nFREQ 3000\n");
    socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return executor.held.size() == 1; }));
    executor.Finish();
    ASSERT_TRUE(waitFor([&] { return executor.held.size() == 1; }));
    executor.Finish();
    EXPECT_TRUE(waitFor([&] { return server.ClientCount() == 0; }));
    EXPECT_EQ(executor.state.dFrequency, 3000.0);
}

// Keep-alive finds a peer that vanished without closing and would otherwise keep its place. The
// accepted sockets are children of the server, which is how the test reaches them; the idle time,
// 60 seconds, is read from the descriptor.
TEST_F(ServerTest, TcpClientsCarryKeepAliveProbes) {
    auto socket = Connect();
    ASSERT_TRUE(waitFor([&] { return server.ClientCount() == 1; }));
    const QList<QTcpSocket*> accepted = server.findChildren<QTcpSocket*>();
    ASSERT_EQ(accepted.size(), 1);
    const int handle = static_cast<int>(accepted.front()->socketDescriptor());
    int value = 0;
    socklen_t size = sizeof value;
    ASSERT_EQ(getsockopt(handle, SOL_SOCKET, SO_KEEPALIVE, &value, &size), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(getsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &value, &size), 0);
    EXPECT_EQ(value, 60);
}

class LocalServerTest : public testing::Test {
protected:
    // A fresh folder keeps the tests away from sockets of running programs. The variable belongs
    // to the whole process, so the destructor unsets it for the tests that follow.
    LocalServerTest() { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }
    ~LocalServerTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir runtime;
    CFakeScpiExecutor executor;
};

// The leading /dev/ goes and the slash left over becomes an underscore, which keeps the name a
// single path component. Mode 0600 gives access to the owner alone; the mask 0777 drops the file
// type bits.
TEST_F(LocalServerTest, ASocketForThisUserAloneNamedAfterTheDevice) {
    const QString path = LocalSocketPath("/dev/pts/3");
    EXPECT_EQ(path, runtime.filePath("kolvane-pts_3.scpi"));
    CScpiServer server(executor, {"Maker", "Model", "0", "1.0"});
    QString error;
    ASSERT_TRUE(server.ListenLocal(path, error)) << error.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(waitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }));
    socket.write("*IDN?\n");
    ASSERT_TRUE(waitFor([&] { return socket.canReadLine(); }));
    EXPECT_EQ(socket.readLine(), "Maker,Model,0,1.0\n");
    EXPECT_EQ(server.ClientCount(), 1);
}

// The second server must fail while the first listens. The block's end destroys both, so the plain
// file made next has no server behind it and the third may take the path.
TEST_F(LocalServerTest, ALiveSocketIsLeftAloneAndAStaleOneReplaced) {
    const QString path = LocalSocketPath("/dev/ttyUSB0");
    QString error;
    {
        CScpiServer first(executor, {});
        ASSERT_TRUE(first.ListenLocal(path, error));
        CScpiServer second(executor, {});
        EXPECT_FALSE(second.ListenLocal(path, error));
        EXPECT_TRUE(error.contains("another program"));
    }
    // A socket file nobody serves, as a program that was killed leaves it.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    CScpiServer third(executor, {});
    EXPECT_TRUE(third.ListenLocal(path, error)) << error.toStdString();
}

TEST(LocalSocketPath, NoRuntimeDirectoryNoSocket) {
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(LocalSocketPath("/dev/ttyUSB0").isEmpty());
}

}  // namespace
