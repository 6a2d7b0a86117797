// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_format.h"
#include "scpi/scpi_processor.h"
#include "tests/support/fake_scpi_executor.h"

namespace {

using S = EScpiSetting;

// Connects a processor to a fake executor and records what comes out: reply texts in replies, idle
// notifications in nIdle. The processor is declared last because it works with the other members,
// so they are built before it and destroyed after it.
class ProcessorTest : public testing::Test {
protected:
    // The four identity strings come back joined by commas as the answer to *IDN?.
    ProcessorTest()
        : processor(executor, {"Maker", "Model", "0", "1.0"},
                    {[this](std::string_view text) { replies.emplace_back(text); },
                     [this] { ++nIdle; }}) {}

    // The reply of one line.
    std::string Ask(const std::string& line) {
        // Clearing first keeps an older reply from passing as the answer to this line. The result
        // includes the closing newline; "(none)" means that nothing was answered, which is also
        // the case while a setting is held.
        replies.clear();
        processor.Feed(line);
        return replies.empty() ? std::string("(none)") : replies.back();
    }
    // Reading takes the oldest entry out of the queue, so repeated calls walk through it until it
    // answers 0.
    std::string NextError() { return Ask("SYST:ERR?"); }

    CFakeScpiExecutor executor;
    std::vector<std::string> replies;
    int nIdle = 0;
    CScpiProcessor processor;
};

TEST_F(ProcessorTest, AQueryAfterASettingWaitsForItAndAnswersTheNewValue) {
    // With bHold set, the fake keeps a setting open until Finish is called. FREQ? must therefore
    // wait behind FREQ 2000, and the second line behind the first, even though FUNC? needs nothing
    // from the pending setting. After Finish both replies come in order, one per line, and the
    // idle callback has run once, not once per line.
    executor.bHold = true;
    processor.Feed("FREQ 2000;FREQ?");
    processor.Feed("FUNC?");
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(processor.IsBusy());
    ASSERT_EQ(executor.applied.size(), 1u);
    EXPECT_EQ(executor.applied[0].eKind, S::kFrequency);
    EXPECT_EQ(executor.applied[0].dValue, 2000.0);
    executor.Finish();
    EXPECT_EQ(replies, (std::vector<std::string>{"2000\n", "SIN\n"}));
    EXPECT_FALSE(processor.IsBusy());
    EXPECT_EQ(nIdle, 1);
}

TEST_F(ProcessorTest, RepliesOfOneLineGoOutTogether) {
    // The three answers are joined by semicolons into one reply with a single newline at its end.
    // A line of settings alone gives no reply at all.
    executor.state.dFrequency = 999.996;
    executor.state.dOffset = -1.0;
    EXPECT_EQ(Ask("*IDN?;FREQ?;:VOLT:OFFS?"), "Maker,Model,0,1.0;999.996;-1\n");
    EXPECT_EQ(Ask("FREQ 1000"), "(none)");
    EXPECT_EQ(Ask("FREQ 1000;*OPC?"), "1\n");
}

// A row with a query and its expected answer, without the newline that the test adds.
struct SQuery {
    std::string strLine;
    std::string strReply;
    friend void PrintTo(const SQuery& query, std::ostream* out) { *out << query.strLine; }
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ProcessorQueries : public ProcessorTest, public testing::WithParamInterface<SQuery> {};

TEST_P(ProcessorQueries, AnswerTheStateAndTheLimits) {
    // Wave, filter and slot get values other than zero so that index mistakes show: slot 7 must
    // answer "8", because slots are captioned from 1. Rows about other settings, such as the
    // sweep's 100 and 10000, rest on the initial state of the fake.
    executor.state.nWave = 4;
    executor.state.nFilter = 2;
    executor.state.nSlot = 7;
    executor.state.dAmplitude = 3.3;
    executor.state.dOffset = 0.0;
    EXPECT_EQ(Ask(GetParam().strLine), GetParam().strReply + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorQueries,
    testing::Values(SQuery{"FUNC?", "SQU"}, SQuery{"OUTP:FILT?", "LP8K"}, SQuery{"MEM:SLOT?", "8"},
                    SQuery{"VOLT?", "3.3"}, SQuery{"VOLT? MAX", "4.81"}, SQuery{"VOLT:OFFS?", "0"},
                    SQuery{"VOLT:OFFS? MIN", "-4.81"}, SQuery{"FREQ? MIN", "0.2"},
                    SQuery{"FREQ? MAX", "150000"}, SQuery{"OUTP?", "1"},
                    SQuery{"FREQ:MODE?", "FIX"}, SQuery{"SWE:STAT?", "0"},
                    SQuery{"FREQ:STAR?;STOP?", "100;10000"}, SQuery{"SWE:SPAC?", "LIN"},
                    SQuery{"SWE:TIME? MAX", "3600"}, SQuery{"VOLT:UNIT?", "VPP"},
                    SQuery{"SYST:VERS?", "1999.0"}, SQuery{"SYST:ERR:COUN?", "0"},
                    SQuery{"SYST:ERR?", "0,\"No error\""},
                    SQuery{"SOUR:FUNC:SERial:CHARacter?", "65"}));

// A row with a line and the one setting it must become. Choices, slots and switches travel in
// nIndex and measured quantities in dValue; the field not used is expected to be 0.
struct SSetting {
    std::string strLine;
    S eKind;
    int nIndex;
    double dValue;
    friend void PrintTo(const SSetting& setting, std::ostream* out) { *out << setting.strLine; }
};

class ProcessorSettings : public ProcessorTest, public testing::WithParamInterface<SSetting> {};

TEST_P(ProcessorSettings, ReachTheExecutorAsOneSetting) {
    Ask(GetParam().strLine);
    ASSERT_EQ(executor.applied.size(), 1u) << GetParam().strLine;
    EXPECT_EQ(executor.applied[0].eKind, GetParam().eKind);
    EXPECT_EQ(executor.applied[0].nIndex, GetParam().nIndex);
    EXPECT_DOUBLE_EQ(executor.applied[0].dValue, GetParam().dValue);
    EXPECT_EQ(NextError(), "0,\"No error\"\n");
}

// Named values are resolved before the executor sees them: "FREQ MAX" arrives as 150000 and "FREQ
// DEF" as 1000. "FREQ 0.2" and "VOLT 4.81" sit exactly on a limit, so the limits are inclusive.
// "SWE:STAT ON" and "FREQ:MODE SWE" are two spellings of the same setting.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorSettings,
    testing::Values(
        SSetting{"FUNC SQU", S::kWave, 4, 0}, SSetting{"FREQ MAX", S::kFrequency, 0, 150000},
        SSetting{"FREQ DEF", S::kFrequency, 0, 1000}, SSetting{"FREQ 0.2", S::kFrequency, 0, 0.2},
        SSetting{"VOLT 4.81", S::kAmplitude, 0, 4.81}, SSetting{"VOLT DEF", S::kAmplitude, 0, 1},
        SSetting{"VOLT:OFFS MIN", S::kOffset, 0, -4.81}, SSetting{"OUTP OFF", S::kOutput, 0, 0},
        SSetting{"OUTP:FILT NONE", S::kFilter, 0, 0},
        // Slots as the panel captions them, 1 to 8; the executor gets 0 to 7.
        SSetting{"MEM:SLOT 8", S::kSelectSlot, 7, 0}, SSetting{"*RCL 1", S::kSelectSlot, 0, 0},
        SSetting{"*SAV 3", S::kSaveSlot, 2, 0}, SSetting{"FREQ:STAR 20", S::kSweepStart, 0, 20},
        SSetting{"SWE:TIME 2s", S::kSweepTime, 0, 2},
        SSetting{"SWE:SPAC LOG", S::kSweepSpacing, 1, 0}, SSetting{"SWE:STAT ON", S::kSweep, 1, 0},
        SSetting{"FREQ:MODE SWE", S::kSweep, 1, 0}, SSetting{"*RST", S::kReset, 0, 0}));

struct SRefused {
    std::string strLine;
    int nError;
    friend void PrintTo(const SRefused& refused, std::ostream* out) { *out << refused.strLine; }
};

class ProcessorRefusals : public ProcessorTest, public testing::WithParamInterface<SRefused> {};

// Out of range, in conflict or unparsable: an error in the queue and nothing sent.
TEST_P(ProcessorRefusals, QueueAnErrorAndSendNothing) {
    Ask(GetParam().strLine);
    EXPECT_TRUE(executor.applied.empty()) << GetParam().strLine;
    // Five characters hold the sign, three digits and the comma, as in "-222,", so the wording
    // after the code stays free to change.
    EXPECT_EQ(NextError().substr(0, 5), std::to_string(GetParam().nError) + ",")
        << GetParam().strLine;
}

// The parser accepts "FREQ 200k"; it is the processor that compares it with the limits of the
// current state. In "FREQ 1000;FREQ 1000;FOO" the two good units are not sent either, because the
// line fails to parse as a whole.
INSTANTIATE_TEST_SUITE_P(Table, ProcessorRefusals,
                         testing::Values(SRefused{"FREQ 200k", scpi::kDataOutOfRange},
                                         SRefused{"FREQ 0.1", scpi::kDataOutOfRange},
                                         SRefused{"FREQ -1000", scpi::kDataOutOfRange},
                                         SRefused{"VOLT 4.82", scpi::kDataOutOfRange},
                                         SRefused{"VOLT -0.1", scpi::kDataOutOfRange},
                                         SRefused{"VOLT:OFFS 0.5", scpi::kDataOutOfRange},
                                         SRefused{"VOLT:OFFS -5", scpi::kDataOutOfRange},
                                         SRefused{"FREQ:STOP 1MHZ", scpi::kDataOutOfRange},
                                         SRefused{"SWE:TIME 0", scpi::kDataOutOfRange},
                                         SRefused{"VOLT:UNIT VRMS", scpi::kSettingsConflict},
                                         SRefused{"FREQ 1000;FREQ 1000;FOO",
                                                  scpi::kUndefinedHeader},
                                         SRefused{"FREQ 1000 HZZ", scpi::kInvalidSuffix}));

TEST_F(ProcessorTest, TheRangeOfTheWaveChosenEarlierInTheLineApplies) {
    // The serial waves take a bit rate: the fake's limits follow the wave as the session's do.
    executor.bHold = true;
    // 150000 is within the range when the line is fed and outside it once the limits change. The
    // error shows that the value is checked when its turn comes, after FUNC SER has finished, and
    // not on arrival.
    processor.Feed("FUNC SER;FREQ 150000");
    executor.state.limits.dMinFrequency = 20.0;
    executor.state.limits.dMaxFrequency = 116000.0;
    executor.Finish();
    EXPECT_EQ(executor.applied.size(), 1u);
    EXPECT_EQ(NextError(), "-222,\"Data out of range;150000 outside 20 to 116000\"\n");
}

TEST_F(ProcessorTest, ANotReadyPortRefusesWhatWouldBeSentAndTakesTheRest) {
    executor.state.bReady = false;
    // Only the sweep time gets through, since it need not reach the generator. The failed
    // self-test answers 1 but queues nothing, so the single error left is that of FREQ.
    Ask("FREQ 1000;SWE:TIME 2;*TST?");
    ASSERT_EQ(executor.applied.size(), 1u);
    EXPECT_EQ(executor.applied[0].eKind, S::kSweepTime);
    EXPECT_EQ(replies.back(), "1\n");  // the self-test cannot reach the generator
    EXPECT_EQ(NextError(), "-241,\"Hardware missing;the port is not ready\"\n");
    EXPECT_EQ(NextError(), "0,\"No error\"\n");
}

TEST_F(ProcessorTest, OutcomesOfTheGeneratorBecomeErrorsOrTheSelfTestResult) {
    executor.outcome = EScpiOutcome::kNoAcknowledgement;
    // The queue is first in, first out. The -241 read after "VOLT 1" therefore also proves that
    // the failed self-test before it left no error of its own.
    EXPECT_EQ(Ask("FREQ 1000;*TST?"), "1\n");
    EXPECT_EQ(NextError(), "-240,\"Hardware error;no acknowledgement\"\n");
    executor.outcome = EScpiOutcome::kNotReady;
    Ask("VOLT 1");
    EXPECT_EQ(NextError().substr(0, 5), "-241,");
    executor.outcome = EScpiOutcome::kRefused;
    Ask("*SAV 2");
    EXPECT_EQ(NextError().substr(0, 5), "-221,");
    executor.outcome = EScpiOutcome::kDone;
    EXPECT_EQ(Ask("*TST?"), "0\n");
    EXPECT_EQ(executor.applied.back().eKind, S::kStatusQuery);
}

TEST_F(ProcessorTest, WhileTheSweepRunsTheWaveAndFrequencyAreRefused) {
    Ask("SWE:STAT ON");
    ASSERT_TRUE(executor.state.sweep.bRunning);
    // The count of applied settings stays at 1, the sweep start itself, and each refused unit
    // queues its own error: a refusal does not stop the rest of the line.
    Ask("FREQ 1000;FUNC SQU");
    EXPECT_EQ(executor.applied.size(), 1u);
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "2\n");
    EXPECT_EQ(NextError(), "-221,\"Settings conflict;the sweep runs\"\n");
    // *RST also ends the sweep, so the FREQ behind it in the same line is accepted.
    Ask("*RST;FREQ 1000");
    EXPECT_EQ(executor.applied.back().eKind, S::kFrequency);
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "0\n");  // *RST cleared the queue
}

TEST_F(ProcessorTest, ASweepOutsideTheWavesRangeIsAConflict) {
    // 200000 is above the wave's maximum of 150000. The sweep limits are compared with the range
    // when the sweep is started, and nothing is sent.
    executor.state.sweep.dStop = 200000.0;
    Ask("SWE:STAT ON");
    EXPECT_TRUE(executor.applied.empty());
    EXPECT_EQ(NextError().substr(0, 5), "-221,");
}

TEST_F(ProcessorTest, TheErrorQueueIsFirstInFirstOutAndOverflowsIntoQueueOverflow) {
    Ask("FOO");
    // With FOO this makes 31 errors for a queue of 20. The oldest 19 stay, FOO and 18 bad
    // suffixes, the last place turns into the overflow entry, and later errors are dropped.
    for (int i = 0; i < 30; ++i) Ask("FREQ 1V");
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "20\n");
    EXPECT_EQ(NextError(), "-113,\"Undefined header;FOO\"\n");
    for (int i = 0; i < 18; ++i) EXPECT_EQ(NextError(), "-131,\"Invalid suffix;V\"\n") << i;
    EXPECT_EQ(NextError(), "-350,\"Queue overflow\"\n");
    EXPECT_EQ(NextError(), "0,\"No error\"\n");
}

TEST_F(ProcessorTest, StatusRegistersFollowEventsEnablesAndTheQueue) {
    EXPECT_EQ(Ask("*ESR?"), "0\n");
    Ask("FOO");
    Ask("FREQ 1e6");
    // A command error and an execution error; both in the queue.
    EXPECT_EQ(Ask("*STB?"), std::to_string(CScpiStatus::kErrorAvailable) + "\n");
    // Both enables select bit 32: in *ESE the command error, in *SRE the event summary.
    Ask("*ESE 32;*SRE 32");
    EXPECT_EQ(Ask("*ESE?;*SRE?"), "32;32\n");
    // 100 is 4 + 32 + 64.
    EXPECT_EQ(Ask("*STB?"), "100\n");  // error available, event summary, master summary
    // 48 is 32 for the command error from FOO plus 16 for the execution error from "FREQ 1e6".
    EXPECT_EQ(Ask("*ESR?"), "48\n");
    EXPECT_EQ(Ask("*ESR?"), "0\n");  // reading clears it
    Ask("*OPC");
    EXPECT_EQ(Ask("*ESR?"), "1\n");
    Ask("FOO;*CLS");  // the fault stops the line: *CLS does not run
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "3\n");
    Ask("*CLS");
    EXPECT_EQ(Ask("*STB?;*ESR?;*ESE?"), "0;0;32\n");  // the enables stay
}

TEST_F(ProcessorTest, TheTransportsFaultsJoinTheQueue) {
    processor.ReportError(scpi::kTooMuchData, "a line beyond 65536 bytes");
    EXPECT_EQ(NextError(), "-223,\"Too much data;a line beyond 65536 bytes\"\n");
}

TEST_F(ProcessorTest, DetailsAreQuotedSafely) {
    processor.ReportError(scpi::kSyntaxError, "say \"hi\"\n");
    // Quotes inside the text are doubled, and the newline is left out, so the reply remains one
    // line.
    EXPECT_EQ(NextError(), "-102,\"Syntax error;say \"\"hi\"\"\"\n");
}

// 0.1 + 0.2 needs 17 digits to read back as the same double, while 999.996 needs six. Negative
// zero loses its sign, and 1e-7 and 1e20 are written with an exponent.
TEST(ScpiNumbers, ShortestTextInPlainDigitsThatReadsBack) {
    for (const auto& [value, text] :
         std::vector<std::pair<double, std::string>>{{999.996, "999.996"},
                                                     {200000.0, "200000"},
                                                     {1e6, "1000000"},
                                                     {-1.0, "-1"},
                                                     {-0.0, "0"},
                                                     {0.26491, "0.26491"},
                                                     {1e-7, "1e-07"},
                                                     {1e20, "1e+20"},
                                                     {0.1 + 0.2, "0.30000000000000004"}}) {
        EXPECT_EQ(FormatScpiNumber(value), text);
    }
}

TEST(ProcessorLifetime, ASettingThatFinishesAfterItsProcessorIsGoneFindsNothing) {
    CFakeScpiExecutor executor;
    executor.bHold = true;
    int nReplies = 0;
    {
        // The inner block destroys the processor while its setting is still held, so the
        // completion in Finish arrives late. It must neither touch the destroyed object nor answer
        // the waiting *OPC?.
        CScpiProcessor processor(executor, {}, {[&](std::string_view) { ++nReplies; }, {}});
        processor.Feed("FREQ 1000;*OPC?");
    }
    executor.Finish();
    EXPECT_EQ(nReplies, 0);
}

TEST(ProcessorLifetime, ASecondCompletionOfOneSettingIsIgnored) {
    // An executor that reports twice must not run the next command twice.
    class CTwice : public CFakeScpiExecutor {
    public:
        // Both completions come before Apply returns. If the second one counted, it would finish a
        // command it does not belong to; two settings and one reply show that it has no effect.
        void Apply(const SScpiSetting& setting, Done done) override {
            applied.push_back(setting);
            done(EScpiOutcome::kDone);
            done(EScpiOutcome::kDone);
        }
    } executor;
    std::vector<std::string> replies;
    CScpiProcessor processor(executor, {},
                             {[&](std::string_view text) { replies.emplace_back(text); }, {}});
    processor.Feed("FREQ 1000;FREQ 2000;*OPC?");
    EXPECT_EQ(executor.applied.size(), 2u);
    EXPECT_EQ(replies, std::vector<std::string>{"1\n"});
}

}  // namespace
