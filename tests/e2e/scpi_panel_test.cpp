// SPDX-License-Identifier: MIT
// The panel and SCPI clients on one generator session: what a client sets shows in the window,
// what the user clicks answers the next query, and kolvane-ctl runs through the panel.
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "remote/local_socket_path.h"
#include "remote/scpi_service.h"
#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/tick_probe.h"
#include "tests/e2e/wait_limits.h"

namespace {

// Each test gets a running panel on the emulator, with a SCPI service attached to that panel's own
// session and listening on TCP and on a local socket. Requests from the TCP client, from
// kolvane-ctl and from clicks therefore meet in one session, and results are read back through
// queries and through the window. Panel, service and test share one event loop, so waits must keep
// it running. Setup goes from panel to service to client, and teardown runs the other way.
class ScpiPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        // This has to be set before the local socket's path is computed and before kolvane-ctl
        // inherits the environment, so that both use the same temporary directory.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ASSERT_TRUE(StartBoth());
        ASSERT_TRUE(WaitForView(StartStateView()));
        m_pService = std::make_unique<CScpiService>(Panel().Dlg().Session(),
                                                    SScpiIdentity{"Kolvane", "kolvane", "0", "1"});
        QString error;
        // Port 0 lets the system pick a free port, which the client then asks the server for.
        ASSERT_TRUE(m_pService->Server().ListenTcp(QHostAddress::LocalHost, 0, error));
        ASSERT_TRUE(m_pService->Server().ListenLocal(LocalSocketPath(m_sim.LinkPath()), error))
            << error.toStdString();
        m_client.connectToHost(QHostAddress::LocalHost, m_pService->Server().TcpPort());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_client.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    }
    void TearDown() override {
        m_client.abort();
        // The service works on the panel's session, so it goes before the base class takes the
        // panel down.
        m_pService.reset();
        PanelTest::TearDown();
    }

    // The reply to a line; the panel's ticks run meanwhile.
    QByteArray Ask(const QByteArray& line) {
        m_client.write(line + "\n");
        // On a timeout the caller gets a text that equals no expected reply, so its comparison
        // fails and shows it.
        if (!QTest::qWaitFor([&] { return m_client.canReadLine(); }, kWaitMs)) return "(none)";
        return m_client.readLine().chopped(1);
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<CScpiService> m_pService;
    QTcpSocket m_client;
};

TEST_F(ScpiPanelTest, ARemoteFrequencyShowsInTheBoxWithinOnePollTick) {
    // The count is taken before the request is sent, so the difference covers the whole way from
    // socket to box.
    const int nTicks = Panel().Probe().Ticks();
    m_client.write("FREQ 2000\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().View().frequency != "999.996"; }, kWaitMs));
    EXPECT_LE(Panel().Probe().Ticks() - nTicks, 1);
    // The request lands on a frequency the generator can make: 2000 reads back as 1999.99, which
    // is twice the starting 999.996 to six digits.
    EXPECT_EQ(Panel().View().frequency, "1999.99");
    EXPECT_EQ(Ask("*OPC?;FREQ?;SYST:ERR?"), "1;1999.99;0,\"No error\"");
    EXPECT_EQ(Panel().View().generator, "ON  ");
}

TEST_F(ScpiPanelTest, AClickOnARadioIsAnsweredByTheNextQuery) {
    Panel().Click(res::IDC_WAVE_FIRST + 1);
    EXPECT_EQ(Ask("FUNC?"), "TRI");
    Panel().Click(res::IDC_FILTER_FIRST + 3);
    EXPECT_EQ(Ask("OUTP:FILT?"), "LP600");
}

TEST_F(ScpiPanelTest, TwoClientsAndThePanelAtOnceEachGetTheirOwnAnswers) {
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, m_pService->Server().TcpPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QAbstractSocket::ConnectedState; },
                                kWaitMs));
    // Both lines and the click are issued without waiting for a reply, so their order is left
    // open; each *OPC? must return its 1 to the socket that sent it.
    m_client.write("FREQ 3000;*OPC?\n");
    second.write("VOLT 2;*OPC?\n");
    Panel().Click(res::IDC_WAVE_FIRST + 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_client.canReadLine() && second.canReadLine(); }, kWaitMs));
    EXPECT_EQ(m_client.readLine(), "1\n");
    EXPECT_EQ(second.readLine(), "1\n");
    // Whichever went first, the triangle runs at 3000 Hz as converted for it.
    second.write("FUNC?;FREQ?;VOLT?;SYST:ERR?\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.canReadLine(); }, kWaitMs));
    EXPECT_EQ(second.readLine(), "TRI;2999.97;2;0,\"No error\"\n");
    EXPECT_EQ(Ask("SYST:ERR?"), "0,\"No error\"");
    const SPanelView view = Panel().View();
    EXPECT_EQ(view.nWave, 1);
    EXPECT_EQ(view.frequency, "2999.97");
    // The box shows two decimals where the query answers plain 2.
    EXPECT_EQ(view.amplitude, "2.00");
}

TEST_F(ScpiPanelTest, KolvaneCtlBesideThePanelRunsItsCommandsThroughIt) {
    Panel().Click(res::IDC_WAVE_FIRST);
    // The answer confirms that the sine is selected before kolvane-ctl starts, and the frequency
    // expected below depends on it: 2 kHz gives 1999.93 here but 1999.99 on the starting wave.
    ASSERT_EQ(Ask("*OPC?;FUNC?"), "1;SIN");
    QProcess ctl;
    ctl.start(KOLVANE_CTL_PATH, {"--port", m_sim.LinkPath(), "freq", "2k"});
    ASSERT_TRUE(ctl.waitForStarted(kWaitMs));
    // The panel answers it from this event loop: wait without blocking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, kWaitMs));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    EXPECT_EQ(ctl.readAllStandardOutput(), "frequency: 1999.93 Hz\n");
    EXPECT_EQ(Panel().View().frequency, "1999.93");
}

// Commands with no remote form are refused beside the panel, and the refusal says what to do.
TEST_F(ScpiPanelTest, KolvaneCtlCommandsThatNeedThePortNameTheWayAroundThePanel) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A data directory of its own keeps the run away from the user's stored files.
    env.insert("XDG_DATA_HOME", data.path());
    for (const QStringList& args :
         {QStringList{"setup", "load", "ref"}, QStringList{"save", "3", "--name", "x"}}) {
        QProcess ctl;
        ctl.setProcessEnvironment(env);
        ctl.start(KOLVANE_CTL_PATH, QStringList{"--port", m_sim.LinkPath()} + args);
        ASSERT_TRUE(ctl.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, kWaitMs));
        // Standard error is read once, since reading empties it, and kept for both checks.
        const std::string err = ctl.readAllStandardError().toStdString();
        EXPECT_EQ(ctl.exitCode(), 3) << err;
        EXPECT_NE(err.find("use the panel's Setups and Save, or close it first"), std::string::npos)
            << err;
    }
}

}  // namespace
