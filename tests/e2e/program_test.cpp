// SPDX-License-Identifier: MIT
// The built program itself, offscreen, with settings of its own that name the emulator's
// terminal as port 1: it opens the port and asks the generator for its record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "pty/pseudo_terminal.h"
#include "tests/e2e/emulator_process.h"
#include "tests/e2e/signal_process.h"
#include "tests/e2e/wait_limits.h"

namespace {

// The program's settings file names it after the executable: kolvane.conf.
QString settingsPath(const QString& configHome) {
    return configHome + "/Brevkon/kolvane.conf";
}

bool writeSettingsText(const QString& configHome, const QByteArray& text) {
    if (!QDir().mkpath(configHome + "/Brevkon")) return false;
    QFile file(settingsPath(configHome));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    return file.write(text) == text.size();
}

bool writeProgramSettings(const QString& configHome, const QString& device) {
    return writeSettingsText(configHome, "[Ports]\nCOM1=" + device.toUtf8() + "\n");
}

QByteArray readSettingsText(const QString& configHome) {
    QFile file(settingsPath(configHome));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program on the emulator until the generator is asked for its record, then ends it
// as the desktop would.
void runOnEmulatorUntilTerminated(CEmulatorProcess& sim, const QString& configHome,
                                  const QStringList& arguments,
                                  const QString& programPath = KOLVANE_PROGRAM_PATH) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(programPath, arguments);
    ASSERT_TRUE(program.waitForStarted(kWaitMs));

    EXPECT_TRUE(sim.WaitFor("status query")) << sim.Log();
    EXPECT_EQ(sim.Commands().front(), "status query");
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();

    SignalProcess(program, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_FALSE(output.contains("Sanitizer")) << output.toStdString();
    EXPECT_FALSE(output.contains("runtime error")) << output.toStdString();
    EXPECT_TRUE(sim.IsRunning());
}

TEST(ProgramTest, RunsOnTheEmulatorUntilTerminated) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start());
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ASSERT_TRUE(writeProgramSettings(configHome.path(), sim.LinkPath()));
    runOnEmulatorUntilTerminated(sim, configHome.path(), {});
}

// Started through a link of another name, the program still reads kolvane.conf.
TEST(ProgramTest, LinkOfAnotherNameReadsTheSameSettings) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start());
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ASSERT_TRUE(writeProgramSettings(configHome.path(), sim.LinkPath()));
    const QString link = configHome.filePath("kp");
    ASSERT_TRUE(QFile::link(KOLVANE_PROGRAM_PATH, link));
    runOnEmulatorUntilTerminated(sim, configHome.path(), {}, link);
}

// --port opens the port it names for this run and leaves the settings as they were: the stored
// port 1 names a device that is not there.
TEST(ProgramTest, PortOptionOpensItsPortWithoutWritingTheSettings) {
    struct SCase {
        const char* pName;
        bool bByNumber;  // "--port 3", with COM3 naming the emulator; else its path itself
    };
    for (const SCase& c : {SCase{"number", true}, SCase{"path", false}}) {
        SCOPED_TRACE(c.pName);
        CEmulatorProcess sim;
        ASSERT_TRUE(sim.Start());
        QTemporaryDir configHome;
        ASSERT_TRUE(configHome.isValid());
        const QByteArray settings =
            "[Kolvane]\nPort=1\n\n[Ports]\nCOM1=" + configHome.path().toUtf8() +
            "/absent\nCOM3=" + (c.bByNumber ? sim.LinkPath().toUtf8() : "/dev/null") + "\n";
        ASSERT_TRUE(writeSettingsText(configHome.path(), settings));

        runOnEmulatorUntilTerminated(sim, configHome.path(),
                                     {"--port", c.bByNumber ? QString("3") : sim.LinkPath()});
        EXPECT_EQ(readSettingsText(configHome.path()), settings);
    }
}

struct SRunResult {
    int nExitCode = -1;
    QString output;
};

// Runs the program to its end with these variables changed ("" removes one).
SRunResult runToEnd(const QStringList& arguments,
                    const std::vector<std::pair<QString, QString>>& variables) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) {
        if (value.isEmpty()) {
            env.remove(name);
        } else {
            env.insert(name, value);
        }
    }
    QTemporaryDir configHome;
    env.insert("XDG_CONFIG_HOME", configHome.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(KOLVANE_PROGRAM_PATH, arguments);
    SRunResult result;
    if (!program.waitForFinished(kWaitMs)) {
        program.kill();
        program.waitForFinished(kWaitMs);
        return result;
    }
    result.nExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.output = QString::fromUtf8(program.readAll());
    return result;
}

// What ends the program before its window opens: the command line's own answers, its faults,
// and a machine without a display, which is told how to run headless instead of an abort.
TEST(ProgramTest, EndsBeforeTheWindowWithAnExitStatusAndAText) {
    const std::vector<std::pair<QString, QString>> offscreen{{"QT_QPA_PLATFORM", "offscreen"}};
    const std::vector<std::pair<QString, QString>> noDisplay{
        {"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    // An X display number nothing listens on: the window system itself refuses.
    const std::vector<std::pair<QString, QString>> deadDisplay{
        {"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", ""}};
    // A trace that no reader takes: opening it to write would wait for one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    struct SCase {
        QStringList arguments;
        std::vector<std::pair<QString, QString>> variables;
        int nExitCode;
        QString text;
    };
    const std::vector<SCase> cases{
        {{"--version"}, offscreen, 0, "kolvane 1.1"},
        {{"--help"}, offscreen, 0, "--port <N|PATH>"},
        {{"--version"}, noDisplay, 0, "kolvane 1.1"},
        {{"--help"}, noDisplay, 0, "--port <N|PATH>"},
        {{"--port", "0"}, offscreen, 1, "--port takes a port number from 1 to 20"},
        {{"--port", "21"}, offscreen, 1, "--port takes a port number from 1 to 20"},
        {{"--port"}, offscreen, 1, "Missing value after '--port'"},
        {{"--bogus"}, offscreen, 1, "Unknown option 'bogus'"},
        {{"extra"}, offscreen, 1, "Unexpected argument: extra"},
        {{"--help"}, offscreen, 0, "--trace <FILE>"},
        {{"--trace", "/nonexistent/dir/trace.log"},
         offscreen,
         1,
         "cannot write the trace /nonexistent/dir/trace.log: No such file or directory"},
        {{"--trace", fifo},
         offscreen,
         1,
         "cannot write the trace " + fifo + ": it is a FIFO, not a regular file or a terminal"},
        {{"--trace", "/dev/full"},
         offscreen,
         1,
         "cannot write the trace /dev/full: it is a device, not a regular file or a terminal"},
        {{"--help"}, offscreen, 0, "--trace-max <MB>"},
        {{"--trace", "x", "--trace-max", "0"}, offscreen, 1, "--trace-max takes a size in MB"},
        {{}, noDisplay, 1, "no display found"},
        {{}, deadDisplay, 1, "no display found: DISPLAY=:4093 does not answer"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " / " +
                     (c.variables.size() > 1 ? c.variables[1].second.toStdString() : "offscreen"));
        const SRunResult result = runToEnd(c.arguments, c.variables);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(c.text)) << result.output.toStdString();
        if (c.nExitCode == 1 && c.arguments.isEmpty()) {
            EXPECT_TRUE(result.output.contains("QT_QPA_PLATFORM=offscreen kolvane, or xvfb-run"))
                << result.output.toStdString();
        }
        EXPECT_FALSE(result.output.contains("Sanitizer")) << result.output.toStdString();
    }
}

// --trace FILE: the panel's own link, logged as kolvane-ctl --trace logs it.
TEST(ProgramTest, TraceOptionLogsEveryByteOfTheLinkToItsFile) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start({"--wave", "4", "--frequency-word", "5872"}));
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ASSERT_TRUE(writeProgramSettings(configHome.path(), sim.LinkPath()));
    const QString tracePath = configHome.filePath("link.trace");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(KOLVANE_PROGRAM_PATH, {"--trace", tracePath});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    const auto traceText = [&] {
        QFile file(tracePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return traceText().contains("status record"); }, kWaitMs))
        << traceText().toStdString();
    SignalProcess(program, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kWaitMs));

    const QStringList lines = traceText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d{3} > \\? status query$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(
        "< D2 04 00 16 F0 00 35 00 00 0A D3 status record: Square, word 5872 (999.996 Hz)"))
        << lines[1].toStdString();
}

// A trace on a terminal that hangs up: the failed write is said once, and the panel goes on.
TEST(ProgramTest, TraceThatCannotBeWrittenIsSaidOnceAndStops) {
    CEmulatorProcess sim;
    ASSERT_TRUE(sim.Start());
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ASSERT_TRUE(writeSettingsText(
        configHome.path(),
        "[Kolvane]\nKeepAliveMs=100\n\n[Ports]\nCOM1=" + sim.LinkPath().toUtf8() + "\n"));
    CPseudoTerminal traceTerminal;
    std::string error;
    ASSERT_TRUE(traceTerminal.Open(error)) << error;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C");
    program.setProcessEnvironment(env);
    program.start(KOLVANE_PROGRAM_PATH,
                  {"--trace", QString::fromStdString(traceTerminal.SlavePath())});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    ASSERT_TRUE(traceTerminal.WaitReadable(kWaitMs)) << "the trace reaches the terminal";
    traceTerminal.CloseMaster();
    const std::string said =
        "kolvane: The trace " + traceTerminal.SlavePath() + " stopped: Input/output error.\n";
    std::string err;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            err += program.readAllStandardError().toStdString();
            return err.find(said) != std::string::npos;
        },
        kWaitMs))
        << err;
    // Keep-alive queries go on, each a line the trace would have had.
    const int nQueries = sim.Count("status query");
    EXPECT_TRUE(sim.WaitFor("status query", nQueries + 3)) << sim.Log();
    EXPECT_EQ(program.state(), QProcess::Running);
    SignalProcess(program, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    err += program.readAllStandardError().toStdString();
    EXPECT_EQ(err.find(said), err.rfind(said)) << "said once: " << err;
}

}  // namespace
