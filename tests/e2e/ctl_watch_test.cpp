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

    void StartWatch(const QStringList& options) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_configHome.path());
        env.insert("LC_ALL", "C");
        m_watch.setProcessEnvironment(env);
        m_watch.start(KOLVANE_CTL_PATH, QStringList{"--port", m_sim.LinkPath()} + options);
        ASSERT_TRUE(m_watch.waitForStarted(kWaitMs));
    }
    // The next line it prints, or "" when none comes in time.
    std::string NextLine() {
        while (!m_watch.canReadLine()) {
            if (!m_watch.waitForReadyRead(kWaitMs)) return {};
        }
        return m_watch.readLine().toStdString();
    }
    // Ctrl-C; its exit status.
    int Interrupt() {
        ::kill(static_cast<pid_t>(m_watch.processId()), SIGINT);
        if (!m_watch.waitForFinished(kWaitMs)) return -1;
        return m_watch.exitStatus() == QProcess::NormalExit ? m_watch.exitCode() : -1;
    }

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

}  // namespace
