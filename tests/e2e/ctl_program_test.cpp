// SPDX-License-Identifier: MIT
// kolvane-ctl, the built program, against kolvane-sim: the bytes each command sends, its output,
// and its exit status for every way a run can end.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/uucp_lock.h"
#include "tests/e2e/emulator_process.h"
#include "tests/e2e/signal_process.h"
#include "tests/e2e/wait_limits.h"

namespace {

using Hex = std::vector<std::string>;

// What one finished process left behind. The exit code stays at -1 when the process did not end in
// time or was killed by a signal, a value that matches none of the expected codes.
struct SRun {
    int nExit = -1;
    std::string out;
    std::string err;
};

// Gives each test a settings directory of its own and, once StartSim has run, an emulator to talk
// to. The usual order is StartSim, WriteSettings where the port comes from the settings, a run,
// then Received to compare the bytes.
class CtlProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_configHome.isValid()); }

    // The panel's settings file, which kolvane-ctl reads too.
    void WriteSettings(const QByteArray& text) {
        // Opening for writing truncates, so a second call replaces the whole settings text. The
        // file is flushed and closed when the function returns, before any program started
        // afterwards reads it.
        ASSERT_TRUE(QDir().mkpath(m_configHome.path() + "/Brevkon"));
        QFile file(m_configHome.path() + "/Brevkon/kolvane.conf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        ASSERT_EQ(file.write(text), text.size());
    }

    // kolvane-ctl, or with "-c" first the shell, which runs it.
    void StartCtl(QProcess& program, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_configHome.path());
        env.insert("XDG_DATA_HOME", m_configHome.path() + "/data");  // the setups' folder
        env.insert("LC_ALL", "C");
        // The test's own variables go in last so that they override the defaults above; that is
        // how UseCommaLocale replaces LC_ALL=C. They stay in force for every later StartCtl of the
        // same test.
        for (auto at = m_env.constBegin(); at != m_env.constEnd(); ++at) {
            env.insert(at.key(), at.value());
        }
        program.setProcessEnvironment(env);
        // value(0) gives an empty string for an empty list, so a run without any arguments is
        // possible too. With "-c" the list goes to sh unchanged, and the test has to name the
        // program in it.
        program.start(args.value(0) == "-c" ? "sh" : m_program, args);
        ASSERT_TRUE(program.waitForStarted(kWaitMs));
    }

    SRun Run(const QStringList& args) {
        QProcess program;
        StartCtl(program, args);
        return Finish(program);
    }
    // With the emulator's terminal as --port.
    SRun RunOnSim(QStringList args) {
        // StartSim must have succeeded before, since the path comes from the running emulator. The
        // port goes in front of the command, so the caller's own options and commands follow in
        // their order.
        return Run(QStringList{"--port", m_pSim->LinkPath()} + args);
    }

    // Output is read only once the process has ended, so it is complete. After a timeout the
    // result keeps its defaults, -1 and empty texts, and the caller's checks fail on those.
    static SRun Finish(QProcess& program) {
        SRun run;
        if (!program.waitForFinished(kWaitMs)) return run;
        run.nExit = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.out = program.readAllStandardOutput().toStdString();
        run.err = program.readAllStandardError().toStdString();
        return run;
    }

    // The bytes of every command the emulator has received, in hexadecimal, one per command.
    Hex Received(std::size_t nExpected) {
        // Waits for the count but then collects everything logged, so an extra command already
        // there makes the list too long and the comparison fails. If too few arrive, the shorter
        // list shows what is missing. The log covers all runs since StartSim, not just the last
        // one.
        m_pSim->WaitForCommands(nExpected);
        Hex commands;
        const std::string prefix = "kolvane-sim: < ";
        std::size_t at = 0;
        const std::string& log = m_pSim->Log();
        while ((at = log.find(prefix, at)) != std::string::npos) {
            // The bytes end at the first double space, as single spaces separate them from each
            // other: "53 00 16 EF" is cut out whole and the description after it is left off.
            at += prefix.size();
            commands.push_back(log.substr(at, log.find("  ", at) - at));
        }
        return commands;
    }

    // A fresh emulator, in place of the one before.
    bool StartSim(const QStringList& options = {}) {
        // The new emulator begins with an empty log, so Received counts from zero again. Paths
        // taken from the one before must be fetched anew.
        m_pSim = std::make_unique<CEmulatorProcess>();
        return m_pSim->Start(options);
    }

    // A locale that writes a decimal comma, made in the test's own directory: false when this
    // system cannot make one.
    bool UseCommaLocale() {
        const QString dir = m_configHome.filePath("locale");
        if (!QDir().mkpath(dir)) return false;
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
        // A missing localedef ends here as well, because a process that never started cannot be
        // waited for. The variables below are set only on success, so a skipped test leaves the C
        // locale as it was.
        if (!localedef.waitForFinished(kWaitMs) || localedef.exitCode() != 0) return false;
        // LOCPATH makes the C library look in this directory for the locale, so nothing has to be
        // installed on the system.
        m_env["LOCPATH"] = dir;
        m_env["LC_ALL"] = "de_DE.UTF-8";
        return true;
    }

    // Declared before the emulator and therefore destroyed after it. Besides the settings it holds
    // the setups, the generated locale and the renamed programs, and all of it is removed with the
    // object.
    QTemporaryDir m_configHome;
    std::unique_ptr<CEmulatorProcess> m_pSim;
    QMap<QString, QString> m_env;  // beside the settings directory and the C locale
    QString m_program = KOLVANE_CTL_PATH;
};

// Settings are checked twice: by the bytes sent, and by a second run that reads them back from the
// emulator, so an echo of the arguments alone would not pass.
TEST_F(CtlProgramTest, SquareAtOneKilohertzAndThreePointThreeVolts) {
    ASSERT_TRUE(StartSim());
    const SRun run = RunOnSim({"wave", "square", "freq", "1k", "amp", "3.3"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_NE(run.out.find("frequency: 999.996 Hz\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("amplitude: 3.30 V\n"), std::string::npos) << run.out;
    // The status record first, for the frequency that the wave select converts.
    const Hex expected{"3F", "34", "53 00 16 EF", "53 00 16 F0", "56 AF"};
    // The wave select sends a word for the frequency held until then, 16 EF or 5871. The freq
    // command then sends 16 F0 or 5872, the square's word for 1 kHz, which reads back as 999.996
    // Hz. AF is level 175 for 3.30 V.
    EXPECT_EQ(Received(expected.size()), expected);

    const SRun status = RunOnSim({"status"});
    EXPECT_EQ(status.nExit, 0);
    EXPECT_EQ(status.out.substr(0, status.out.find("offset")),
              "wave: Square\nfrequency: 999.996 Hz\namplitude: 3.30 V\n");
}

// A setup kept by name brings the whole setting back after it was changed, and is a file of its
// own in the user's data folder.
TEST_F(CtlProgramTest, ASetupKeptByNameBringsTheWholeSettingBack) {
    // Offset level 53 is -1.00 V and word 5872 is 999.996 Hz on a square, the figures that the
    // listing below must show.
    ASSERT_TRUE(StartSim({"--wave", "4", "--frequency-word", "5872", "--amplitude", "175",
                          "--offset", "53", "--filter", "2"}));
    const SRun saved = RunOnSim({"setup", "save", "ref"});
    EXPECT_EQ(saved.nExit, 0) << saved.err;
    const SRun before = RunOnSim({"--json", "status"});
    EXPECT_EQ(RunOnSim({"freq", "2k"}).nExit, 0);
    // Together with the 2 kHz above this changes wave, frequency, amplitude, offset and filter, so
    // a setup that left one of them out would show in the comparison.
    EXPECT_EQ(RunOnSim({"wave", "sinus", "amp", "4.5", "offset", "0", "filter", "none"}).nExit, 0);
    const SRun loaded = RunOnSim({"setup", "load", "ref"});
    EXPECT_EQ(loaded.nExit, 0) << loaded.err;
    const SRun after = RunOnSim({"--json", "status"});
    EXPECT_EQ(after.out, before.out);
    // Two empty or equally wrong outputs would also be equal, so one known figure is looked for as
    // well.
    EXPECT_NE(after.out.find("\"frequency\": 999.996"), std::string::npos) << after.out;

    // Neither list nor rm is given a port: they work on the setup files alone.
    const SRun list = Run({"setup", "list"});
    EXPECT_EQ(list.nExit, 0);
    EXPECT_EQ(list.out, "ref: Square, 999.996 Hz, 3.30 V, offset -1.00 V, 8 kHz filter\n");
    EXPECT_TRUE(QFile::exists(m_configHome.path() + "/data/kolvane/setups/ref.setup"));
    EXPECT_EQ(Run({"setup", "rm", "ref"}).nExit, 0);
    // Loading a removed setup counts as a faulty command line, exit 2, although the port given is
    // usable.
    EXPECT_EQ(Run({"setup", "load", "ref", "--port", m_pSim->LinkPath()}).nExit, 2);
}

// Each case gets a fresh emulator on a sine with word 7549, because the bytes of several commands
// depend on the state the status query finds.
TEST_F(CtlProgramTest, EachCommandSendsWhatThePanelSends) {
    struct Case {
        QStringList args;
        Hex bytes;  // after the status query where the command needs one
        const char* output;
    };
    // Words are rounded down: 9600 on a sine is about 72477.6, sent as 01 1B 1D or 72477, and
    // shown as 9599.92 Hz. Serial sends a character and a bit time instead: 41 is 'A' and 03 E8 is
    // 1000 us, hence 1000 Bd. Recall and save add the memory number less one to 70 and 60, so
    // memory 8 is 77 and memory 3 is 62. Recall queries afterwards, since the memory brings
    // settings the program cannot know.
    const Case cases[] = {
        {{"status"}, {"3F"}, "wave: Sinus\nfrequency: 999.901 Hz\n"},
        {{"wave", "Saw inv."}, {"3F", "33", "53 FF EC 58"}, "wave: Saw inv.\n"},
        {{"wave", "serial"}, {"3F", "36", "53 41 03 E8"}, "frequency: 1000 Bd\n"},
        {{"wave", "VIDEO"}, {"3F", "35", "53 01 99 99"}, "frequency: 15625 Hz\n"},
        {{"freq", "9.6kBd"}, {"3F", "53 01 1B 1D"}, "frequency: 9599.92 Hz\n"},
        {{"filter", "600 Hz"}, {"46 03"}, "filter: 600 Hz\n"},
        {{"filter", "100k"}, {"46 01"}, "filter: 100 kHz\n"},
        {{"amp", "4.81V"}, {"56 FF"}, "amplitude: 4.81 V\n"},
        {{"offset", "-1"}, {"4F 35"}, "offset: -1.00 V\n"},
        {{"offset", "0"}, {"4F 00"}, "offset: 0.00 V\n"},
        {{"recall", "8"}, {"77", "3F"}, "memory: 8\n"},
        {{"save", "3"}, {"62 5A A5 3C C3"}, "saved: memory 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_TRUE(StartSim({"--wave", "1", "--frequency-word", "7549"}));
        const SRun run = RunOnSim(c.args);
        EXPECT_EQ(run.nExit, 0) << run.err;
        EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out;
        // The comparison is exact, so a status query before a command that does not need one, such
        // as filter or amp, would fail it.
        EXPECT_EQ(Received(c.bytes.size()), c.bytes);
    }
}

// Replies late, in pieces, once per operation, or behind a stray byte are still the replies.
TEST_F(CtlProgramTest, ReadsTheRepliesOfAnAwkwardGeneratorAsTheyCome) {
    const QStringList faults[] = {
        {"--stray-byte"},
        {"--split", "3", "--split-gap-ms", "20"},
        {"--delay-ms", "50"},
        {"--ack-per-operation"},
    };
    for (const QStringList& fault : faults) {
        SCOPED_TRACE(fault.join(' ').toStdString());
        ASSERT_TRUE(StartSim(QStringList{"--wave", "1", "--frequency-word", "7549"} + fault));
        // Several commands, the read back of --verify and a status go through one connection, so a
        // reply read wrongly at the start would upset the ones that follow.
        const SRun run =
            RunOnSim({"--verify", "wave", "square", "freq", "1k", "amp", "1", "status"});
        EXPECT_EQ(run.nExit, 0) << run.err;
        EXPECT_NE(run.out.find("wave: Square\nfrequency: 999.996 Hz\namplitude: 1.00 V\n"),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(CtlProgramTest, JsonIsOneObjectOfTheFinalStateAndNothingElse) {
    // Filter, memory and offset are never named on the command line, so their values in the JSON
    // must come from the status record. Slot 3 is shown as memory 4.
    ASSERT_TRUE(StartSim({"--filter", "2", "--slot", "3", "--offset", "53"}));
    const SRun run = RunOnSim({"--json", "wave", "serial", "freq", "9600", "amp", "1"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The first newline has to be the last character, which means exactly one line. For empty
    // output both sides are the largest size value and compare equal; the parse below then fails
    // the test.
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    QJsonParseError error{};
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    EXPECT_EQ(json.value("wave").toString(), "Serial");
    // What the generator took: a bit period of 104 us, as the panel shows it from a record.
    EXPECT_EQ(json.value("frequency").toDouble(), 9615.38);
    EXPECT_EQ(json.value("unit").toString(), "Bd");
    EXPECT_EQ(json.value("amplitude").toDouble(), 1.0);
    EXPECT_EQ(json.value("offset").toDouble(), -1.0);
    EXPECT_EQ(json.value("filter").toString(), "8 kHz");
    EXPECT_EQ(json.value("memory").toInt(), 4);
    EXPECT_EQ(json.value("serial_char").toInt(), 'A');
    // The eight keys are the ones checked above, so any key added to the output has to be added
    // here too.
    EXPECT_EQ(json.size(), 8);
}

// A comma locale: JSON that a JSON reader takes, and text whose figures all have the comma.
TEST_F(CtlProgramTest, CommaLocaleKeepsJsonJsonAndTheTextOfOneSeparator) {
    if (!UseCommaLocale()) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
    ASSERT_TRUE(StartSim({"--wave", "4"}));
    const SRun json = RunOnSim({"--json", "freq", "1k"});
    ASSERT_EQ(json.nExit, 0) << json.err;
    // The comma after the figure is JSON's own separator; looking for it as well shows that the
    // number ends there.
    EXPECT_NE(json.out.find("\"frequency\": 999.996,"), std::string::npos) << json.out;
    QProcess reader;
    reader.start("/usr/bin/python3", {"-m", "json.tool"});
    ASSERT_TRUE(reader.waitForStarted(kWaitMs));
    reader.write(QByteArray::fromStdString(json.out));
    // json.tool reads its input to the end, so without closing the channel it would wait and never
    // exit.
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished(kWaitMs));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();

    // In this locale "1,5k" is a valid frequency, while the C locale refuses it as a faulty
    // argument. The square's word for 1500 Hz is 8808, rounded down from 8808.04, which is shown
    // as 1499,99 Hz.
    const SRun text = RunOnSim({"freq", "1,5k", "amp", "3.3", "status"});
    ASSERT_EQ(text.nExit, 0) << text.err;
    EXPECT_EQ(text.out.substr(0, text.out.find("filter")),
              "frequency: 1499,99 Hz\namplitude: 3,30 V\nwave: Square\nfrequency: 1499,99 Hz\n"
              "amplitude: 3,30 V\noffset: 0,00 V\n");
}

// With --json a failure is JSON on stdout too, however the run ends; its text stays on stderr.
TEST_F(CtlProgramTest, JsonRunThatFailsPrintsTheErrorAsJson) {
    ASSERT_TRUE(StartSim({"--silent"}));
    struct Case {
        QStringList args;
        int nExit;
        const char* error;
    };
    // The table comes after StartSim because it holds the emulator's path. It covers three exit
    // codes: 2 for the command line, 3 for the port, 1 for a generator that does not answer. The
    // amp command sends no status query first, so the message names amp itself.
    const Case cases[] = {
        {{"--json", "stauts"}, 2, "unknown command \"stauts\": did you mean status?"},
        {{"-j", "--port", m_configHome.filePath("nothing"), "status"}, 3, "No such device: "},
        {{"--json", "--port", "/dev/null", "status"}, 3, "/dev/null"},
        {{"--json", "--port", m_pSim->LinkPath(), "-t", "100", "amp", "1"},
         1,
         "the generator did not answer: no acknowledgement of amp 1.00 within 100 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SRun run = Run(c.args);
        EXPECT_EQ(run.nExit, c.nExit);
        QJsonParseError error{};
        const QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
        // Just the two members, error and exit: no part of a state may be mixed into the failure
        // object.
        EXPECT_EQ(json.size(), 2) << run.out;
        EXPECT_EQ(json.value("exit").toInt(), c.nExit);
        EXPECT_TRUE(json.value("error").toString().contains(c.error)) << run.out;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

TEST_F(CtlProgramTest, SeveralCommandsRunInOrderAndVerifyFindsThemTaken) {
    ASSERT_TRUE(StartSim());
    const SRun run =
        RunOnSim({"--verify", "filter", "8k", "recall", "3", "offset", "-1", "save", "4"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    // Recall 3 is 72 and is followed by its own query; save 4 is 63 with the four guard bytes. The
    // last 3F is the read back of --verify, one for the whole run and not one per command.
    const Hex expected{"46 02", "72", "3F", "4F 35", "63 5A A5 3C C3", "3F"};
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_NE(run.out.find("memory: 3\n"), std::string::npos) << run.out;
    // Checks the order of the printed results, which the byte list alone does not cover.
    EXPECT_LT(run.out.find("memory: 3\n"), run.out.find("offset: -1.00 V\n")) << run.out;
}

TEST_F(CtlProgramTest, SweepsStepFromStartToStopInclusive) {
    struct Case {
        QStringList args;
        Hex bytes;
    };
    // On a square 1 kHz is 16 F0, 1.5 kHz 22 68 and 2 kHz 2D E0. Going down by 600 from 2 kHz
    // gives 1400 Hz and then 800 Hz, which lies past the stop, so the last step is the stop
    // itself. With --log the step is a factor: 100, 1000, 10000.
    const Case cases[] = {
        {{"sweep", "1k", "2k", "--steps", "3"}, {"53 00 16 F0", "53 00 22 68", "53 00 2D E0"}},
        {{"sweep", "1k", "2k", "--step", "500"}, {"53 00 16 F0", "53 00 22 68", "53 00 2D E0"}},
        {{"sweep", "2k", "1k", "--step", "600"}, {"53 00 2D E0", "53 00 20 1C", "53 00 16 F0"}},
        {{"sweep", "100", "10k", "--steps", "3", "--log"},
         {"53 00 02 4B", "53 00 16 F0", "53 00 E5 60"}},
        {{"sweep", "100", "10k", "--log", "--step", "10", "--dwell", "1"},
         {"53 00 02 4B", "53 00 16 F0", "53 00 E5 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_TRUE(StartSim({"--wave", "4"}));
        const SRun run = RunOnSim(c.args);
        EXPECT_EQ(run.nExit, 0) << run.err;
        // The wave decides how a frequency becomes a word, so one status query comes before the
        // first step, and none between the steps.
        Hex expected{"3F"};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Received(expected.size()), expected);
        EXPECT_NE(run.out.find("sweep: 3 steps"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "") << "no progress when stderr is no terminal";
    }
}

TEST_F(CtlProgramTest, InterruptedSweepEndsAfterTheStepInFlight) {
    ASSERT_TRUE(StartSim({"--wave", "4"}));
    QProcess program;
    // A thousand steps with a dwell at each keep the sweep going well past the fourth command, so
    // the signal finds it still running.
    StartCtl(program, {"--port", m_pSim->LinkPath(), "sweep", "1k", "2k", "--steps", "1000",
                       "--dwell", "20"});
    ASSERT_TRUE(m_pSim->WaitForCommands(4));  // the query and three steps
    SignalProcess(program, SIGINT);
    const SRun run = Finish(program);
    // 128 plus the signal's number, here 2 for SIGINT, as a shell reports it.
    EXPECT_EQ(run.nExit, 130) << run.err;
    EXPECT_NE(run.err.find("interrupted after step"), std::string::npos) << run.err;
    // The one query is that of the start: an interrupted sweep does not read the state back.
    EXPECT_LT(m_pSim->Count("status query"), 2);
}

// Ctrl-C, SIGTERM and SIGHUP end a long wait for the generator at once, the ordinary way out:
// the port is closed and its lock file goes with it.
TEST_F(CtlProgramTest, SignalEndsALongWaitAndReleasesThePortsLock) {
    ASSERT_TRUE(StartSim({"--silent"}));
    const std::string tty = m_pSim->TerminalPath().toStdString();
    // The lock is named after the terminal itself, although the program is given the link to it,
    // so the path has to be built from the resolved name.
    const std::string lock = LockFilePath(SystemLockDirectory(tty), tty);
    // Each exit code is 128 plus the signal's number: 2 gives 130, 15 gives 143 and 1 gives 129.
    const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    std::size_t nQueries = 0;
    for (const auto& [nSignal, nExit] : cases) {
        SCOPED_TRACE(nSignal);
        QProcess program;
        StartCtl(program, {"--port", m_pSim->LinkPath(), "--timeout", "20000", "status"});
        // One emulator serves all three runs and its log keeps growing, so the count to wait for
        // rises by one with each. The query also proves that the port is open before the signal is
        // sent.
        ASSERT_TRUE(m_pSim->WaitForCommands(++nQueries)) << "it waits for the record now";
        // Without this check the test for the missing lock file at the end would pass even if none
        // had ever been made.
        EXPECT_TRUE(std::filesystem::exists(lock)) << lock;
        SignalProcess(program, nSignal);
        const SRun run = Finish(program);
        EXPECT_EQ(run.nExit, nExit) << run.err;
        EXPECT_EQ(run.err, "kolvane-ctl: interrupted while waiting for the generator\n");
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

// Output that cannot be written fails the run, and the generator gets nothing but its commands:
// a closed stdout must not hand its number to the port.
TEST_F(CtlProgramTest, LostOutputIsAFailure) {
    ASSERT_TRUE(StartSim());
    struct SCase {
        const char* pName;
        const char* pRedirect;
        QStringList args;
        const char* pReason;  // on stderr; none where stderr is what is lost
    };
    // Opening a file takes the lowest free descriptor. With stdout closed that is number 1, and
    // text meant for the output would go to the generator if the port got it.
    const SCase cases[] = {
        {"stdout on a full disk",
         ">/dev/full",
         {"status"},
         "kolvane-ctl: output lost: cannot write to standard output: No space left on device\n"},
        {"stdout closed",
         ">&-",
         {"status"},
         "kolvane-ctl: output lost: standard output is closed\n"},
        {"help on a full disk",
         ">/dev/full",
         {"--help"},
         "kolvane-ctl: output lost: cannot write to standard output: No space left on device\n"},
        {"the trace on a full disk", "2>/dev/full", {"--trace", "status"}, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        QProcess program;
        // The shell takes the first word after its script as $0 and the rest as "$@". Because of
        // exec the program replaces the shell, and the exit code is its own.
        StartCtl(program, QStringList{"-c", QString("exec \"$0\" \"$@\" ") + c.pRedirect,
                                      KOLVANE_CTL_PATH, "--port", m_pSim->LinkPath()} +
                              c.args);
        const SRun run = Finish(program);
        EXPECT_EQ(run.nExit, 1) << run.err;
        if (c.pReason != nullptr) {
            EXPECT_EQ(run.err, c.pReason);
        }
    }
    // Three queries from four runs: help does not touch the port, while the run with stdout closed
    // still sends its command.
    EXPECT_EQ(Received(3), (Hex{"3F", "3F", "3F"}));
}

// In the record 00 1D 7D is word 7549 and 35 is amplitude level 53. The freq command sends 7549
// once more although the generator already has it: an unchanged value is not left out.
TEST_F(CtlProgramTest, TraceShowsEveryByteWithItsTimeDirectionAndMeaning) {
    ASSERT_TRUE(StartSim({"--wave", "1", "--frequency-word", "7549"}));
    const SRun run = RunOnSim({"--trace", "freq", "1000", "filter", "8k"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    // The trace ends in a newline, which would otherwise leave an empty last entry and upset the
    // count.
    const QStringList lines = QString::fromStdString(run.err).split('\n', Qt::SkipEmptyParts);
    const QStringList expected{
        "> ? status query",
        "< D2 01 00 1D 7D 00 35 00 00 0A D3 status record: Sinus, word 7549 (999.901 Hz), "
        "amplitude level 53, offset level 0, filter None, memory 1",
        "> S 00 1D 7D frequency word 7549",
        "< D3 acknowledgement",
        "> F 02 filter 8 kHz",
        "< D3 acknowledgement",
    };
    // Stops the test here on a wrong count, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size()) << run.err;
    const QRegularExpression stamp("^\\d+\\.\\d{3} ");
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
        // Everything after the first space, which drops the time that differs from run to run.
        EXPECT_EQ(lines[i].section(' ', 1), expected[i]);
    }
}

// Nothing reaches the generator when the command line is wrong: the emulator's first command is
// the status query of the run that follows.
TEST_F(CtlProgramTest, FaultyCommandLineExitsTwoAndSendsNothing) {
    ASSERT_TRUE(StartSim());
    // No --port is given to most of these runs, so port 1 must lead to the emulator: a command let
    // through by mistake would then turn up in its log.
    WriteSettings("[Ports]\nCOM1=" + m_pSim->LinkPath().toUtf8() + "\n");
    // Some values lie just outside the accepted range: amp 5 is above 4.81 V, offset 0.5 is
    // positive, and port 21 follows the last number, 20. The last entry starts with a valid
    // command and breaks off in the second, so the whole line has to be checked before the first
    // byte is sent.
    const QStringList faulty[] = {
        {"freq", "200k"},
        {"freq", "0.1"},
        {"freq", "1,5k"},
        {"amp", "5"},
        {"offset", "0.5"},
        {"wave", "sawtooth"},
        {"filter", "1k"},
        {"recall", "9"},
        {"save", "0"},
        {"sweep", "1k", "2k"},
        {"--port", "21", "status"},
        {"status", "--bogus"},
        {"frobnicate"},
        {},
        {"amp", "1", "freq"},
    };
    for (const QStringList& args : faulty) {
        const SRun run = Run(args);
        EXPECT_EQ(run.nExit, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("kolvane-ctl: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const SRun status = Run({"status"});
    EXPECT_EQ(status.nExit, 0) << status.err;
    EXPECT_EQ(Received(1), Hex{"3F"});
}

TEST_F(CtlProgramTest, PortIsChosenAsThePanelChoosesIt) {
    ASSERT_TRUE(StartSim());
    const QByteArray link = m_pSim->LinkPath().toUtf8();
    // Both entries name the same emulator, so the stored port and the number given by hand each
    // reach it, and all three runs are counted in one log.
    WriteSettings("[Kolvane]\nPort=2\n\n[Ports]\nCOM2=" + link + "\nCOM3=" + link + "\n");
    EXPECT_EQ(Run({"status"}).nExit, 0) << "the stored port";
    EXPECT_EQ(Run({"--port", "3", "status"}).nExit, 0) << "a number, through [Ports]";
    EXPECT_EQ(Run({"--port=" + m_pSim->TerminalPath(), "status"}).nExit, 0) << "a path";
    EXPECT_EQ(Received(3), (Hex{"3F", "3F", "3F"}));
}

TEST_F(CtlProgramTest, PortThatCannotBeUsedOrGeneratorThatDoesNotAnswer) {
    ASSERT_TRUE(StartSim({"--silent"}));
    // The short timeout keeps the run brief and appears in the message. An open port without an
    // answer gives exit 1; a port that cannot be opened gives 3.
    const SRun silent = RunOnSim({"--timeout", "200", "amp", "1"});
    EXPECT_EQ(silent.nExit, 1);
    EXPECT_NE(silent.err.find("did not answer: no acknowledgement of amp 1.00 within 200 ms"),
              std::string::npos)
        << silent.err;
    const SRun silentRecord = RunOnSim({"--timeout", "200", "status"});
    EXPECT_EQ(silentRecord.nExit, 1);
    EXPECT_NE(silentRecord.err.find("no status record"), std::string::npos) << silentRecord.err;

    const SRun missing = Run({"--port", m_configHome.filePath("nothing"), "status"});
    EXPECT_EQ(missing.nExit, 3);
    EXPECT_NE(missing.err.find("No such device: "), std::string::npos) << missing.err;
}

// The panel's reasons: a missing device with what is present and the way to another port; a
// port number through [Ports]; a file that is no terminal.
TEST_F(CtlProgramTest, PortThatCannotBeUsedIsToldAsThePanelTellsIt) {
    const QString missing = m_configHome.filePath("absent");
    WriteSettings("[Kolvane]\nPort=4\n\n[Ports]\nCOM4=" + missing.toUtf8() + "\n");
    const std::string hint = "kolvane-ctl: choose the port with --port N|PATH (or KOLVANE_PORT)";
    const SRun stored = Run({"status"});
    EXPECT_EQ(stored.nExit, 3);
    EXPECT_NE(stored.err.find("No such device: " + missing.toStdString() + ". "), std::string::npos)
        << stored.err;
    // Which of the two sentences appears depends on the machine. A text not found gives npos, so
    // only if both are absent does the sum equal 2 * npos, with the same wraparound on both sides;
    // finding either one makes it differ.
    EXPECT_NE(stored.err.find("Present: ") + stored.err.find("No serial device is present."),
              2 * std::string::npos)
        << stored.err;
    // An emulator's terminal in [Ports] is present, as the device list shows it.
    ASSERT_TRUE(StartSim());
    const std::string link = m_pSim->LinkPath().toStdString();
    // Port 4 still names the missing device, so the run fails as before, but port 5 now gives the
    // message a device it can list.
    WriteSettings("[Kolvane]\nPort=4\n\n[Ports]\nCOM4=" + missing.toUtf8() +
                  "\nCOM5=" + m_pSim->LinkPath().toUtf8() + "\n");
    const SRun beside = Run({"status"});
    EXPECT_EQ(beside.nExit, 3);
    EXPECT_NE(beside.err.find("Present: "), std::string::npos) << beside.err;
    EXPECT_NE(beside.err.find(link), std::string::npos) << beside.err;
    // This looks at the first run again, whose output does not depend on the emulator started
    // since.
    EXPECT_NE(stored.err.find("the port is the panel's stored port 4 (set in its Options), which "
                              "names " +
                              missing.toStdString() + ".\n"),
              std::string::npos)
        << stored.err;
    EXPECT_NE(stored.err.find(hint), std::string::npos) << stored.err;

    // /dev/null can be opened, so this failure comes from the check that the file is a terminal,
    // not from a missing file.
    const SRun notTerminal = Run({"--port", "/dev/null", "status"});
    EXPECT_EQ(notTerminal.nExit, 3);
    EXPECT_EQ(notTerminal.err, "kolvane-ctl: Cannot open /dev/null: it is not a serial device.\n");
}

// KOLVANE_PORT is the port where no --port is given, a number or a path as --port takes.
TEST_F(CtlProgramTest, PortFromTheEnvironmentWhereNoneIsGiven) {
    ASSERT_TRUE(StartSim());
    WriteSettings("[Ports]\nCOM5=" + m_pSim->LinkPath().toUtf8() + "\n");
    m_env["KOLVANE_PORT"] = "5";
    EXPECT_EQ(Run({"status"}).nExit, 0);
    m_env["KOLVANE_PORT"] = m_pSim->TerminalPath();
    EXPECT_EQ(Run({"status"}).nExit, 0);
    m_env["KOLVANE_PORT"] = m_configHome.filePath("absent");
    // The variable names a missing device here, so the run can succeed only if --port is taken
    // before it.
    EXPECT_EQ(Run({"--port", m_pSim->LinkPath(), "status"}).nExit, 0) << "--port first";
    const SRun missing = Run({"status"});
    EXPECT_EQ(missing.nExit, 3);
    EXPECT_NE(missing.err.find("the port is KOLVANE_PORT's, " +
                               m_configHome.filePath("absent").toStdString()),
              std::string::npos)
        << missing.err;
    // A number out of range is a faulty argument even when it comes from the environment, so the
    // exit code is 2 and not the 3 of a device that is missing.
    m_env["KOLVANE_PORT"] = "21";
    const SRun faulty = Run({"status"});
    EXPECT_EQ(faulty.nExit, 2);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(faulty.err.rfind("kolvane-ctl: KOLVANE_PORT: --port takes a port number", 0), 0u)
        << faulty.err;
    EXPECT_EQ(Received(3), (Hex{"3F", "3F", "3F"}));
}

// With no settings at all, port 1's default name is opened; the machine's devices are hidden
// first (an empty /dev in a mount namespace of its own), so none of them is touched.
TEST_F(CtlProgramTest, FirstStatusWithoutSettingsSaysWhereThePortComesFrom) {
    // StartCtl cannot be used, as unshare has to be the program started. The environment is
    // therefore built by hand, and KOLVANE_PORT is removed because an inherited value would be
    // used as the port.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", m_configHome.path());
    env.insert("LC_ALL", "C");
    env.remove("KOLVANE_PORT");
    program.setProcessEnvironment(env);
    program.start("unshare", {"-m", "sh", "-c",
                              "mount -t tmpfs none /dev && mount -t tmpfs none /sys/class/tty && "
                              "exec \"$0\" status",
                              KOLVANE_CTL_PATH});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    const SRun run = Finish(program);
    // Without the right to make a namespace, unshare or mount reports the error and kolvane-ctl is
    // never reached; the test is then skipped rather than failed.
    if (run.err.find("unshare") != std::string::npos || run.err.find("mount") == 0) {
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    }
    EXPECT_EQ(run.nExit, 3);
    EXPECT_EQ(run.err,
              "kolvane-ctl: No such device: /dev/ttyUSB0. No serial device is present.\n"
              "kolvane-ctl: no port is chosen yet (the panel's settings hold none), so port 1 is "
              "used, which names /dev/ttyUSB0.\n"
              "kolvane-ctl: choose the port with --port N|PATH (or KOLVANE_PORT): \"kolvane-ctl "
              "ports\" lists the serial devices and their numbers, \"kolvane-ctl find\" asks "
              "them for the generator.\n");
}

TEST_F(CtlProgramTest, PortHeldByARunningPanelIsRefusedNamingIt) {
    ASSERT_TRUE(StartSim());
    WriteSettings("[Ports]\nCOM1=" + m_pSim->LinkPath().toUtf8() + "\n");
    QProcess panel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", m_configHome.path());
    // Lets the panel run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    panel.setProcessEnvironment(env);
    panel.start(KOLVANE_PROGRAM_PATH, {});
    ASSERT_TRUE(panel.waitForStarted(kWaitMs));
    // Waiting for the panel's first query makes sure that it holds the port; a run started earlier
    // could get there first.
    ASSERT_TRUE(m_pSim->WaitFor("status query")) << "the panel has the port";

    const SRun held = Run({"status"});
    EXPECT_EQ(held.nExit, 3);
    EXPECT_NE(held.err.find(" is held by kolvane (pid "), std::string::npos) << held.err;
    SignalProcess(panel, SIGTERM);
    // The panel has to be gone before the emulator and the settings directory are taken away at
    // the end of the test.
    ASSERT_TRUE(panel.waitForFinished(kWaitMs));
}

// A generator whose store guard differs takes the frequency and ignores the save: the message
// names the command that went unanswered, and nothing after it is sent.
TEST_F(CtlProgramTest, UnansweredCommandAmongSeveralIsNamed) {
    ASSERT_TRUE(StartSim({"--guard", "1,2,3,4"}));
    const SRun run = RunOnSim({"--verify", "--timeout", "300", "freq", "2k", "save", "3"});
    EXPECT_EQ(run.nExit, 1);
    // The result of freq is printed as soon as it is done and stays in the output when the later
    // save fails.
    EXPECT_NE(run.out.find("frequency: "), std::string::npos) << run.out;
    EXPECT_EQ(run.err,
              "kolvane-ctl: the generator did not answer: no acknowledgement of save 3 within "
              "300 ms\n");
    // The three commands are the status query, the frequency word and the save, whose first byte
    // is 62 for memory 3. A fourth would be the read back that --verify makes after a run without
    // failures.
    const Hex received = Received(3);
    ASSERT_EQ(received.size(), 3u) << "no read back after the unanswered save";
    EXPECT_EQ(received[0], "3F");
    EXPECT_EQ(received[2].substr(0, 2), "62");
}

// Started through a link of another name, or as a copy of one, it reads the panel's settings.
TEST_F(CtlProgramTest, ProgramOfAnotherNameReadsThePanelsSettings) {
    ASSERT_TRUE(StartSim());
    // The stored port is the only way to the emulator in these runs, so a program that looked for
    // settings under its own file name would not find it.
    WriteSettings("[Kolvane]\nPort=6\n\n[Ports]\nCOM6=" + m_pSim->LinkPath().toUtf8() + "\n");
    // The copy needs a directory of its own because it has the same file name as the link.
    ASSERT_TRUE(QDir().mkpath(m_configHome.filePath("copy")));
    const QString link = m_configHome.filePath("kctl");
    const QString copy = m_configHome.filePath("copy/kctl");
    ASSERT_TRUE(QFile::link(KOLVANE_CTL_PATH, link));
    ASSERT_TRUE(QFile::copy(KOLVANE_CTL_PATH, copy));
    for (const QString& program : {link, copy}) {
        m_program = program;
        const SRun run = Run({"status"});
        EXPECT_EQ(run.nExit, 0) << program.toStdString() << ": " << run.err;
    }
    EXPECT_EQ(Received(2), (Hex{"3F", "3F"}));
}

TEST_F(CtlProgramTest, HelpAndVersionNeedNoPort) {
    // No emulator is started and no settings are written, so a run that tried to open a port could
    // not pass by way of either.
    const SRun help = Run({"--help"});
    EXPECT_EQ(help.nExit, 0);
    EXPECT_EQ(help.out.rfind("Usage: kolvane-ctl ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << help.out;
    const SRun version = Run({"--version"});
    EXPECT_EQ(version.nExit, 0);
    EXPECT_EQ(version.out, "kolvane-ctl 1.1\n");
}

}  // namespace

namespace {

// Every port number names a device of the test's, so no default /dev/ttyUSB name is asked.
QByteArray portsNaming(const QString& device, int nPort, const QString& absentDir) {
    QByteArray text = "[Ports]\n";
    for (int n = 1; n <= 20; ++n) {
        const QString value = n == nPort ? device : absentDir + "/absent" + QString::number(n);
        text += "COM" + QByteArray::number(n) + "=" + value.toUtf8() + "\n";
    }
    return text;
}

TEST_F(CtlProgramTest, PortsListsWhatThePortsEntriesNameWithTheirNumbers) {
    ASSERT_TRUE(StartSim());
    WriteSettings("[Ports]\nCOM2=" + m_pSim->LinkPath().toUtf8() + "\n");
    const SRun run = Run({"ports", "--json"});  // opens nothing, so the machine's devices may show
    ASSERT_EQ(run.nExit, 0) << run.err;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
    ASSERT_TRUE(json.isArray()) << run.out;
    bool bListed = false;
    for (const auto& value : json.array()) {
        const QJsonObject entry = value.toObject();
        // Other entries depend on the machine, so they are passed over, and the flag makes sure
        // that the emulator's entry was among them.
        if (entry["device"].toString() != m_pSim->LinkPath()) continue;
        bListed = true;
        EXPECT_EQ(entry["port"].toInt(), 2);
        EXPECT_TRUE(entry["present"].toBool());
        // The entry is listed under the name the settings give, a link, while path is the terminal
        // the link leads to.
        EXPECT_EQ(entry["path"].toString(), m_pSim->TerminalPath());
    }
    EXPECT_TRUE(bListed) << run.out;
    const SRun text = Run({"ports"});
    EXPECT_NE(text.out.find(m_pSim->LinkPath().toStdString() + ": present, port 2\n"),
              std::string::npos)
        << text.out;
}

// find opens devices, so the machine's own are hidden from it first: a mount namespace of its
// own with nothing in /sys/class/tty. Without the rights for that the test cannot run safely.
TEST_F(CtlProgramTest, FindPrintsTheEmulatorsPathAndNumberOrEndsWithOne) {
    ASSERT_TRUE(StartSim());
    WriteSettings(portsNaming(m_pSim->LinkPath(), 2, m_configHome.path()));
    // Returns the run through a reference, because ASSERT_TRUE works only in a function without a
    // return value. Only /sys/class/tty is covered; /dev stays, since the emulator's terminal has
    // to be reachable.
    const auto find = [&](SRun& run) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_configHome.path());
        env.insert("LC_ALL", "C");
        program.setProcessEnvironment(env);
        program.start("unshare",
                      {"-m", "sh", "-c", "mount -t tmpfs none /sys/class/tty && exec \"$0\" find",
                       KOLVANE_CTL_PATH});
        ASSERT_TRUE(program.waitForStarted(kWaitMs));
        run = Finish(program);
    };
    SRun run;
    find(run);
    if (run.err.find("unshare") != std::string::npos || run.err.find("mount") == 0) {
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    }
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(run.out, m_pSim->LinkPath().toStdString() + " port 2\n") << run.err;
    // The names of the devices about to be opened go to stderr, so stdout holds nothing but the
    // result and a script can take it as it is.
    EXPECT_NE(run.err.find("Will open: " + m_pSim->LinkPath().toStdString()), std::string::npos)
        << run.err;

    ASSERT_TRUE(StartSim({"--silent"}));
    // The settings are written again because they must name the new emulator's link. Its silence
    // leaves no generator to report, hence exit 1 and an empty stdout.
    WriteSettings(portsNaming(m_pSim->LinkPath(), 2, m_configHome.path()));
    find(run);
    EXPECT_EQ(run.nExit, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("No generator answered."), std::string::npos) << run.err;
}

}  // namespace
