// SPDX-License-Identifier: MIT
// The SCPI service on a generator session over the fake port: the bytes a client's commands
// become, and none for what fails to parse or is out of range.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <functional>
#include <random>

#include "remote/scpi_service.h"
#include "session/generator_session.h"
#include "tests/support/fake_port.h"

namespace {

using Bytes = CFakePort::Bytes;

constexpr int kWaitMs = 20000;
// Square wave, word 5872 (999.996 Hz), offset 0, amplitude 100, filter "None", slot "1".
const Bytes kRecord{0xD2, 0x04, 0x00, 0x16, 0xF0, 0x00, 100, 0x00, 0x00, 0x0A, 0xD3};
constexpr std::uint8_t kAck = 0xD3;

bool waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class SessionServiceTest : public testing::Test {
protected:
    SessionServiceTest() : session(port, [](int) { return std::string("/dev/ttyUSB0"); }) {}

    void SetUp() override {
        session.OpenPort(1);
        session.Tick();  // the generator counts as off: a status query goes out
        ASSERT_EQ(port.TakeWritten(), Bytes{'?'});
        port.Queue(kRecord);
        session.Tick();
        ASSERT_TRUE(session.State().bGeneratorOn);
        port.m_nWrites = 0;
        QString error;
        ASSERT_TRUE(service.Server().ListenTcp(QHostAddress::LocalHost, 0, error));
        client.connectToHost(QHostAddress::LocalHost, service.Server().TcpPort());
        ASSERT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    }

    // The line's bytes on the port, once written, answered by the generator's acknowledgement
    // on the next tick; then the line's reply.
    QByteArray Operate(const QByteArray& line, Bytes& written) {
        client.write(line + "\n");
        if (!waitFor([&] { return port.m_nWrites > 0; })) return "(nothing written)";
        written = port.TakeWritten();
        port.m_nWrites = 0;
        port.Queue({kAck});
        session.Tick();
        return Reply();
    }
    QByteArray Ask(const QByteArray& line) {
        client.write(line + "\n");
        return Reply();
    }
    QByteArray Reply() {
        if (!waitFor([&] { return client.canReadLine(); })) return "(none)";
        return client.readLine().chopped(1);
    }

    CFakePort port;
    CGeneratorSession session;
    CScpiService service{session, {"Kolvane", "test", "0", "1"}};
    QTcpSocket client;
};

TEST_F(SessionServiceTest, SettingsBecomeThePanelsBytesAndFinishOnTheAcknowledgement) {
    Bytes written;
    EXPECT_EQ(Operate("FREQ 2000;*OPC?", written), "1");
    EXPECT_EQ(written, (Bytes{'S', 0x00, 0x2D, 0xE0}));  // word 11744 on the square wave
    EXPECT_EQ(Ask("FREQ?"), "1999.99");
    EXPECT_EQ(Operate("VOLT 3.3;*OPC?", written), "1");
    EXPECT_EQ(written, (Bytes{'V', 175}));
    EXPECT_EQ(Operate("FUNC SIN;*OPC?", written), "1");
    EXPECT_EQ(written, (Bytes{'1', 'S', 0x00, 0x3A, 0xFB}));  // the committed 2000 Hz afresh
    EXPECT_EQ(Ask("FUNC?;FREQ?;SYST:ERR?"), "SIN;1999.93;0,\"No error\"");
}

TEST_F(SessionServiceTest, WhatFailsToParseOrIsOutOfRangeSendsNothing) {
    EXPECT_EQ(Ask("FREQ 200k;SYST:ERR?").left(5), "-222,");
    // The fault stops the whole line, *OPC? too: the next reply is the next line's.
    client.write("FREQ 1000;FOO;*OPC?\n");
    EXPECT_EQ(Ask("SYST:ERR?").left(5), "-113,");
    std::mt19937 random(7);
    QByteArray junk;
    for (int i = 0; i < 100000; ++i) junk += static_cast<char>(random() & 0xFF);
    client.write(junk);
    EXPECT_EQ(Ask("\n*OPC?"), "1");
    EXPECT_EQ(port.TakeWritten(), Bytes{});
}

TEST_F(SessionServiceTest, NoAcknowledgementIsAHardwareError) {
    client.write("VOLT 1\n");
    ASSERT_TRUE(waitFor([&] { return port.m_nWrites > 0; }));
    for (int i = 0; i <= CGeneratorSession::kWaitTicks; ++i) session.Tick();
    EXPECT_EQ(Ask("SYST:ERR?"), "-240,\"Hardware error;no acknowledgement\"");
}

}  // namespace
