// SPDX-License-Identifier: MIT
#include "ctl/ctl_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replies come only to the reads that wait for them; what a command drops first is nothing.
class CReplyPort : public CFakePort {
public:
    // The tests queue their replies before Run starts, so a drop that emptied the queue would lose
    // the answers before the command had gone out.
    void DropPending() override {}
};

// The acknowledgement byte is also the last byte of kRecord, so a reader cannot tell the two apart
// by how a read ends.
const Bytes kAck{0xD3};
// Square, word 5872, offset 0, amplitude 175, filter 8 kHz, slot 4.
const Bytes kRecord{0xD2, 0x04, 0x00, 0x16, 0xF0, 0x00, 0xAF, 0x02, 0x03, 0x0A, 0xD3};

// Runs a CCtlRunner on a scripted port with a false clock, so a timeout of 1000 ms passes in 100
// readings of the clock and no test sleeps. Output, port and options last for the whole test: one
// that calls Run twice clears the text it compares.
class CtlRunnerTest : public ::testing::Test {
protected:
    CtlRunnerTest() { m_port.m_nState = IPort::kStateReady; }

    // The environment is filled by position, so its entries must keep the order of SEnvironment's
    // members. The interrupt entry fires once: with a count of 1 the first check gives false and
    // leaves 0, the second gives true and leaves -1, and later checks give false again.
    int Run(std::vector<SCtlCommand> commands) {
        m_options.commands = std::move(commands);
        CCtlRunner::SEnvironment env{
            [this] { return m_dNowMs += 10.0; },
            [this](int nMs) { m_dwells.push_back(nMs); },
            [this] { return m_nStepsBeforeInterrupt >= 0 && m_nStepsBeforeInterrupt-- == 0; },
            [this](std::string_view text) { m_strOut += text; },
            [this](std::string_view text) { m_strErr += text; },
            m_bProgress ? [this](std::string_view text) { m_strProgress += text; }
                        : std::function<void(std::string_view)>(),
            [] { return 'A'; },
        };
        // A new runner for each call, so what carries over between two runs is in the fixture and
        // not in the runner.
        return CCtlRunner(m_port, m_options, env).Run();
    }
    // Fields not given here keep their defaults; a sweep's range has to be set on the result
    // afterwards.
    static SCtlCommand Command(ECtlCommand eKind, int nValue = 0, double dValue = 0.0) {
        SCtlCommand command;
        command.eKind = eKind;
        command.nValue = nValue;
        command.dValue = dValue;
        return command;
    }

    CReplyPort m_port;
    SCtlOptions m_options;
    double m_dNowMs = 0.0;
    // The number of checks that pass before the interrupt; -1 means it never comes.
    int m_nStepsBeforeInterrupt = -1;
    std::vector<int> m_dwells;
    std::string m_strOut, m_strErr, m_strProgress;
    // When false, Run hands over an empty function in place of the progress writer, which is how
    // the runner is told to show none.
    bool m_bProgress = false;
};

// Three settings take the three acknowledgements, then the closing query (0x3F) takes the record.
// It reports amplitude 175 as asked, but filter 2 instead of 3 and offset 0 instead of 10, so two
// lines come out. They name the offset before the filter although the filter was sent first: the
// order of the messages is not that of the commands.
TEST_F(CtlRunnerTest, VerifyNamesEveryFieldTheGeneratorDidNotTake) {
    m_options.bVerify = true;
    for (int i = 0; i < 3; ++i) m_port.Queue(kAck);
    m_port.Queue(kRecord);
    EXPECT_EQ(Run({Command(ECtlCommand::kAmplitude, 175), Command(ECtlCommand::kFilter, 3),
                   Command(ECtlCommand::kOffset, 10)}),
              kExitNotTaken);
    EXPECT_EQ(m_strErr,
              "kolvane-ctl: the generator did not take the offset -0.18 V (it reports 0.00 V)\n"
              "kolvane-ctl: the generator did not take the filter 600 Hz (it reports 8 kHz)\n");
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x56, 0xAF, 0x46, 0x03, 0x4F, 0x0A, 0x3F}));
}

// The first read holds a stray 0xD3 and the first two bytes of the record, the second read the
// other nine. The runner has to skip to 0xD2 and join the reads. Run gets no command at all, yet
// with JSON asked for it still fetches and prints the state.
TEST_F(CtlRunnerTest, LateAcknowledgementAheadOfTheRecordIsPassedOver) {
    m_options.bJson = true;
    m_port.Queue({0xD3, 0xD2, 0x04});
    m_port.Queue({0x00, 0x16, 0xF0, 0x00, 0xAF, 0x02, 0x03, 0x0A, 0xD3});
    EXPECT_EQ(Run({}), kExitDone) << m_strErr;
    EXPECT_EQ(m_strOut,
              "{\"wave\": \"Square\", \"frequency\": 999.996, \"unit\": \"Hz\", \"amplitude\": "
              "3.30, \"offset\": 0.00, \"filter\": \"8 kHz\", \"memory\": 4}\n");
}

// In a comma locale every figure of the text has the comma; JSON keeps its points, and a value not
// taken is in the same object as the state.
TEST_F(CtlRunnerTest, TextFiguresTakeTheLocalesSeparatorAndJsonNeverDoes) {
    m_options.decimalPoint = ',';
    m_port.Queue(kAck);
    m_port.Queue(kRecord);
    // Without bVerify the offset line shows the value sent, -0,18 V, and the record's 0,00 V is no
    // error, so the run ends with kExitDone.
    EXPECT_EQ(Run({Command(ECtlCommand::kOffset, 10), Command(ECtlCommand::kStatus)}), kExitDone);
    EXPECT_EQ(m_strOut,
              "offset: -0,18 V\nwave: Square\nfrequency: 999,996 Hz\namplitude: 3,30 V\n"
              "offset: 0,00 V\nfilter: 8 kHz\nmemory: 4\n");

    m_strOut.clear();
    m_options.bJson = true;
    m_options.bVerify = true;
    m_port.Queue(kAck);
    m_port.Queue(kRecord);
    // The same mismatch now counts, because bVerify is set. The message inside the JSON string
    // keeps its commas, as it is text to be read, while the numbers of the object have points.
    EXPECT_EQ(Run({Command(ECtlCommand::kOffset, 10)}), kExitNotTaken);
    EXPECT_EQ(m_strOut,
              "{\"wave\": \"Square\", \"frequency\": 999.996, \"unit\": \"Hz\", \"amplitude\": "
              "3.30, \"offset\": 0.00, \"filter\": \"8 kHz\", \"memory\": 4, \"error\": \"the "
              "generator did not take the offset -0,18 V (it reports 0,00 V)\", \"exit\": 4}\n");
}

TEST_F(CtlRunnerTest, AnAcknowledgementCountsOnlyAsTheLastByteOfARead) {
    m_port.Queue({0xD3, 0x35});  // a slot report after it: no acknowledgement
    // Nothing more is queued, so the wait runs on the false clock until its 1000 ms are over.
    EXPECT_EQ(Run({Command(ECtlCommand::kFilter, 1)}), kExitNoAnswer);
    EXPECT_NE(m_strErr.find("no acknowledgement of filter 100 kHz within 1000 ms"),
              std::string::npos)
        << m_strErr;
}

// A signal ends the port's wait with nothing read; the runner must stop there rather than wait
// again until the timeout.
TEST_F(CtlRunnerTest, InterruptEndsAWaitForTheGenerator) {
    // The two kinds of wait, for one byte after a setting and for a whole record after a query,
    // must both give way to the interrupt.
    const std::pair<const char*, SCtlCommand> cases[] = {
        {"an acknowledgement", Command(ECtlCommand::kFilter, 1)},
        {"a status record", Command(ECtlCommand::kStatus)},
    };
    for (const auto& [what, command] : cases) {
        SCOPED_TRACE(what);
        m_strErr.clear();
        m_port.Queue({});             // a wait that ends with nothing
        m_nStepsBeforeInterrupt = 1;  // the command's own check passes; the wait is cut
        EXPECT_EQ(Run({command}), kExitInterrupted);
        EXPECT_EQ(m_strErr, "kolvane-ctl: interrupted while waiting for the generator\n");
        // The status query is one byte and the filter command two, so these sizes show that the
        // request went out once and was not repeated. The bytes have to be taken in each round, or
        // the second case would count those of the first.
        EXPECT_EQ(m_port.TakeWritten().size(), command.eKind == ECtlCommand::kStatus ? 1u : 2u);
    }
}

// From 1000 to 2000 Hz in 5 steps with a dwell of 7 ms. The first three checks pass and the fourth
// stops the run, so two steps have been sent, acknowledged and dwelt on.
TEST_F(CtlRunnerTest, InterruptStopsASweepAfterTheStepInFlight) {
    SCtlCommand sweep = Command(ECtlCommand::kSweep);
    sweep.sweep = SSweep{1000.0, 2000.0, 5, 0.0, false, 7};
    m_port.Queue(kRecord);
    // Acknowledgements for all five steps are there, so a missing answer cannot be what ends the
    // sweep early.
    for (int i = 0; i < 5; ++i) m_port.Queue(kAck);
    m_nStepsBeforeInterrupt = 3;  // the command's own check, then two steps
    EXPECT_EQ(Run({sweep}), kExitInterrupted);
    EXPECT_EQ(m_strErr, "kolvane-ctl: interrupted after step 2 of 5\n");
    EXPECT_EQ(m_dwells, (std::vector<int>{7, 7}));
    const Bytes written = m_port.TakeWritten();
    EXPECT_EQ(written.size(), 1u + 2u * 4u) << "the query and two frequency commands";
}

// Three steps give 1000, 1500 and 2000 Hz, shown as the values the generator can hold, such as
// 1499.99. The carriage return goes back to the start of the line, the trailing spaces cover what
// a longer text left there, and one line feed closes it after the last step. The summary on the
// normal output is the same with and without progress.
TEST_F(CtlRunnerTest, SweepShowsItsProgressOnOneLineWhereItIsAsked) {
    SCtlCommand sweep = Command(ECtlCommand::kSweep);
    sweep.sweep = SSweep{1000.0, 2000.0, 3, 0.0, false, 0};
    for (const bool bProgress : {true, false}) {
        m_bProgress = bProgress;
        m_strOut.clear();
        m_strProgress.clear();
        m_port.Queue(kRecord);
        for (int i = 0; i < 3; ++i) m_port.Queue(kAck);
        EXPECT_EQ(Run({sweep}), kExitDone) << m_strErr;
        EXPECT_EQ(m_strProgress, bProgress ? "\rsweep 1/3: 999.996 Hz   \rsweep 2/3: 1499.99 Hz   "
                                             "\rsweep 3/3: 1999.99 Hz   \n"
                                           : "");
        EXPECT_EQ(m_strOut, "sweep: 3 steps, last frequency: 1999.99 Hz\n");
    }
}

// A port in this state gives kExitPort, and the reason it holds becomes the message, behind the
// program's name.
TEST_F(CtlRunnerTest, LostDeviceIsAPortThatCannotBeUsed) {
    m_port.m_nState = IPort::kStateNoPort;
    m_port.m_strReason = "Device lost: /dev/ttyUSB0";
    EXPECT_EQ(Run({Command(ECtlCommand::kStatus)}), kExitPort);
    EXPECT_EQ(m_strErr, "kolvane-ctl: Device lost: /dev/ttyUSB0\n");
}

}  // namespace
