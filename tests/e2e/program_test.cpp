// The built program itself, offscreen, with settings of its own that name the emulator's
// terminal as port 1: it opens the port and asks the generator for its record.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/e2e/emulator_process.h"
#include "tests/e2e/wait_limits.h"

namespace {

// The program's settings file names it after the executable: kolvane.conf.
bool writeProgramSettings(const QString& configHome, const QString& device) {
    if (!QDir().mkpath(configHome + "/Brevkon")) return false;
    QFile file(configHome + "/Brevkon/kolvane.conf");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    const QByteArray text = "[Ports]\nCOM1=" + device.toUtf8() + "\n";
    return file.write(text) == text.size();
}

TEST(ProgramTest, RunsOnTheEmulatorUntilTerminated) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start());
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ASSERT_TRUE(writeProgramSettings(configHome.path(), sim.LinkPath()));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(KOLVANE_PROGRAM_PATH, {});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));

    EXPECT_TRUE(sim.WaitFor("status query")) << sim.Log();
    EXPECT_EQ(sim.Commands().front(), "status query");
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_FALSE(output.contains("Sanitizer")) << output.toStdString();
    EXPECT_FALSE(output.contains("runtime error")) << output.toStdString();
    EXPECT_TRUE(sim.IsRunning());
}

}  // namespace
