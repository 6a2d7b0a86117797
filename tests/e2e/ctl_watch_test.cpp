// SPDX-License-Identifier: MIT
// kolvane-ctl watch against kolvane-sim: a line for each change of the generator's state, the
// front panel's keys among them, until Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "tests/e2e/emulator_process.h"
#include "tests/e2e/wait_limits.h"

namespace {

class CtlWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_configHome.isValid());
        ASSERT_TRUE(m_sim.Start({"--wave", "4", "--frequency-word", "5872"}));
    }
    void TearDown() override {
        if (m_watch.state() != QProcess::NotRunning) m_watch.kill();
        m_watch.waitForFinished(kWaitMs);
    }

    void StartCtl(QProcess& program, const QStringList& options) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_configHome.path());
        env.insert("XDG_RUNTIME_DIR", m_configHome.path());
        env.insert("LC_ALL", "C");
        program.setProcessEnvironment(env);
        program.start(KOLVANE_CTL_PATH, QStringList{"--port", m_sim.LinkPath()} + options);
        ASSERT_TRUE(program.waitForStarted(kWaitMs));
    }
    void StartWatch(const QStringList& options) { StartCtl(m_watch, options); }
    // The next line a program prints, or "" when none comes in time.
    static std::string NextLine(QProcess& program) {
        while (!program.canReadLine()) {
            if (!program.waitForReadyRead(kWaitMs)) return {};
        }
        return program.readLine().toStdString();
    }
    std::string NextLine() { return NextLine(m_watch); }
    // Ctrl-C to a program still running (a pid of 0 would signal the test's own group); its
    // exit status, -1 when it had ended before.
    static int Interrupt(QProcess& program) {
        const auto pid = static_cast<pid_t>(program.processId());
        if (program.state() != QProcess::Running || pid <= 0) return -1;
        ::kill(pid, SIGINT);
        if (!program.waitForFinished(kWaitMs)) return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    int Interrupt() { return Interrupt(m_watch); }

    QTemporaryDir m_configHome;
    CEmulatorProcess m_sim;
    QProcess m_watch;
};

TEST_F(CtlWatchTest, EachChangeIsOneLineFrontPanelKeysIncluded) {
    StartWatch({"watch"});
    EXPECT_EQ(NextLine(),
              "wave: Square, frequency: 999.996 Hz, amplitude: 1.00 V, offset: 0.00 V, filter: "
              "None, memory: 1\n");
    // A key loads its slot and reports it: the slot first, then the setting the record brings.
    m_sim.PressKey(3);
    const std::string reported = NextLine();
    EXPECT_NE(reported.find("memory: 3\n"), std::string::npos) << reported;
    const std::string loaded = NextLine();
    EXPECT_NE(loaded.find("memory: 3\n"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.rfind("wave: ", 0), 0u) << loaded;
    EXPECT_EQ(Interrupt(), 0);
    EXPECT_EQ(m_watch.readAllStandardOutput().toStdString(), "") << "nothing but changes";
}

TEST_F(CtlWatchTest, JsonIsOneObjectAChangeAndSilenceIsOne) {
    StartWatch({"--json", "watch", "--interval", "200"});
    QJsonObject first = QJsonDocument::fromJson(QByteArray::fromStdString(NextLine())).object();
    EXPECT_EQ(first.value("wave").toString(), "Square");
    EXPECT_EQ(first.value("memory").toInt(), 1);
    // Switched off behind its adapter, it stops answering the status queries; on again, it is
    // back with its state.
    m_sim.Stop();
    const QJsonObject silent =
        QJsonDocument::fromJson(QByteArray::fromStdString(NextLine())).object();
    EXPECT_EQ(silent.value("answering").toBool(true), false);
    m_sim.Continue();
    const QJsonObject back =
        QJsonDocument::fromJson(QByteArray::fromStdString(NextLine())).object();
    EXPECT_EQ(back, first);
    EXPECT_EQ(Interrupt(), 0);
}

// Beside a server that holds the port, watch reads the server's view through its local socket;
// the front panel's keys still show.
TEST_F(CtlWatchTest, BesideAServerItWatchesThroughTheServer) {
    QProcess server;
    StartCtl(server, {"serve", "--listen", "127.0.0.1:0"});
    ASSERT_NE(NextLine(server).find("serving SCPI on"), std::string::npos);
    StartWatch({"watch"});
    // Until the server has the generator's first record it shows its own start values.
    const auto lineWith = [this](const std::string& text) {
        std::string line;
        while ((line = NextLine()).find(text) == std::string::npos && !line.empty()) {
        }
        return line;
    };
    EXPECT_EQ(lineWith("wave: Square"),
              "wave: Square, frequency: 999.996 Hz, amplitude: 1.00 V, offset: 0.00 V, filter: "
              "None, memory: 1\n")
        << m_watch.readAllStandardError().toStdString();
    m_sim.PressKey(3);
    EXPECT_NE(lineWith("memory: 3\n"), "");
    EXPECT_EQ(Interrupt(), 0);
    EXPECT_EQ(Interrupt(server), 0) << server.readAllStandardError().toStdString();
}

}  // namespace
