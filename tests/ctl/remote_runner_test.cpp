// SPDX-License-Identifier: MIT
#include "ctl/remote_runner.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "ctl/command_line.h"

namespace {

// A panel's local socket, scripted: each line sent takes the next reply.
class CScriptedLink : public IScpiLink {
public:
    // Keeps the line as the runner gave it, without a line feed, and never fails; a panel that has
    // gone is played by an empty reply queue.
    bool Send(std::string_view line) override {
        sent.emplace_back(line);
        return true;
    }
    // The timeout is ignored: with no reply left it fails at once, as if the wait had run out.
    bool Receive(std::string& line, int) override {
        if (replies.empty()) return false;
        line = replies.front();
        replies.pop_front();
        return true;
    }
    std::vector<std::string> sent;
    std::deque<std::string> replies;
};

// Wave, frequency, amplitude, offset, filter and memory slot, in the order in which the runner
// reads them.
constexpr const char* kState = "SQU;999.996;3.3;-1;LP8K;3";

// One command line, the panel's replies in order, and what must come out. The error text is
// matched in part; an empty part is found in any text, so such a case says nothing about the
// messages.
struct SRun {
    std::vector<std::string> args;
    std::vector<std::string> replies;
    int nExit;
    std::string strOut;
    std::string strErrPart;
    // Lets the test framework print a case by its first argument, so args must not be empty.
    friend void PrintTo(const SRun& run, std::ostream* out) { *out << run.args.front(); }
};

// Adds no state of its own; each case gets its link and options inside the test.
class RemoteRunnerCases : public testing::TestWithParam<SRun> {};

// The same output and exit statuses as on the port, from the panel's replies.
TEST_P(RemoteRunnerCases, PrintAndExitAsOnThePort) {
    const SRun& run = GetParam();
    SCtlOptions options;
    std::string error;
    // The options come from the real parser, so a case covers the way from the typed words to the
    // output. A fatal check, as a run with half-filled options would prove nothing.
    ASSERT_TRUE(ParseCtlCommandLine(run.args, '.', options, error)) << error;
    CScriptedLink link;
    // Copied into the link, because the parameter is constant and the link uses up its replies.
    link.replies.assign(run.replies.begin(), run.replies.end());
    std::string out, err;
    // The clock stands still and the dwell does nothing: the timeout of a missing reply is the
    // link's affair here.
    CCtlRunner::SEnvironment env{[] { return 0.0; },
                                 [](int) {},
                                 [] { return false; },
                                 [&out](std::string_view text) { out += text; },
                                 [&err](std::string_view text) { err += text; },
                                 nullptr,
                                 [] { return 65; }};
    EXPECT_EQ(CRemoteRunner(link, options, env).Run(), run.nExit) << err;
    EXPECT_EQ(out, run.strOut);
    EXPECT_NE(err.find(run.strErrPart), std::string::npos) << err;
}

// A setting takes two replies: "1;0,..." joins the answers to *OPC? and SYST:ERR?, then comes the
// state, from which the held value is printed (999.996 for 1k). A serial wave takes one more, its
// character. With --json or --verify two further replies close the run, a 0 and the state; a 1 in
// place of the 0 means no status record. The error number chooses the exit status: -240 gives 1,
// -222 gives 2, -241 gives 3. Lines printed before a failure stay, as in the serial case.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteRunnerCases,
    testing::Values(
        SRun{{"freq", "1k"}, {"1;0,\"No error\"", kState}, 0, "frequency: 999.996 Hz\n", ""},
        SRun{{"status"},
             {kState},
             0,
             "wave: Square\nfrequency: 999.996 Hz\namplitude: 3.30 V\noffset: -1.00 V\n"
             "filter: 8 kHz\nmemory: 3\n",
             ""},
        SRun{{"--json", "amp", "3.3"},
             {"1;0,\"No error\"", kState, "0", kState},
             0,
             "{\"wave\": \"Square\", \"frequency\": 999.996, \"unit\": \"Hz\", \"amplitude\": "
             "3.30, \"offset\": -1.00, \"filter\": \"8 kHz\", \"memory\": 3}\n",
             ""},
        SRun{{"freq", "1k"},
             {"1;-240,\"Hardware error;no acknowledgement\""},
             1,
             "",
             "no acknowledgement of freq 1000 within 1000 ms"},
        SRun{{"offset", "-1"},
             {"1;-241,\"Hardware missing;the port is not ready\""},
             3,
             "",
             "the port is not ready"},
        SRun{{"wave", "serial", "freq", "10"},
             {"1;0,\"No error\"", "SER;9600;0;0;NONE;1", "65",
              "1;-222,\"Data out of range;10 outside 20\""},
             2,
             "wave: Serial\nfrequency: 9600 Bd\n",
             "out of range"},
        SRun{{"status"}, {"garbage"}, 1, "", "the panel answered garbage"},
        SRun{{"status"},
             {"NSER;9600;0;0;NONE;1", "66"},
             0,
             "wave: Serial inv.\nfrequency: 9600 Bd\namplitude: 0.00 V\noffset: 0.00 V\n"
             "filter: None\nmemory: 1\nserial char: 66\n",
             ""},
        SRun{{"--verify", "amp", "3.3"},
             {"1;0,\"No error\"", kState, "0", kState},
             0,
             "amplitude: 3.30 V\n",
             ""},
        SRun{{"--verify", "amp", "3.3"},
             {"1;0,\"No error\"", kState, "0", "SQU;999.996;3.28;-1;LP8K;3"},
             4,
             "amplitude: 3.30 V\n",
             "did not take the amplitude 3.30 V (it reports 3.28 V)"},
        SRun{{"--verify", "freq", "1k"},
             {"1;0,\"No error\"", kState, "1"},
             1,
             "frequency: 999.996 Hz\n",
             "no status record"},
        SRun{{"status"}, {}, 1, "", "the panel did not answer"}));

// One command without a form for the panel is enough to send the whole line to the port: "freq"
// alone could go through the panel, but not together with "setup save". In the same way "save" can
// go, but not with a name.
TEST(RemoteRunner, RunsWhatHasASCPIFormAndLeavesTheRestToThePort) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases{
        {{"wave", "square", "freq", "1k", "amp", "3.3", "status"}, true},
        {{"sweep", "1k", "2k", "--steps", "3", "recall", "2", "save", "2"}, true},
        {{"watch"}, true},
        {{"serve"}, false},
        {{"ports"}, false},
        {{"save", "2", "--name", "bench"}, false},
        {{"freq", "1k", "setup", "save", "bench"}, false},
    };
    for (const auto& [args, bRemote] : cases) {
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(ParseCtlCommandLine(args, '.', options, error))
            << args.front() << ": " << error;
        // The choice needs nothing but the parsed options, so it can be made before there is a
        // link.
        EXPECT_EQ(CRemoteRunner::Runs(options), bRemote) << args.front();
    }
}

// Twelve words make six commands. *OPC? in the line holds back the reply until the setting is
// done, and SYST:ERR? brings its error in the same reply, so one line tells whether the generator
// took it.
TEST(RemoteRunner, SendsTheCommandsAsSettingsThatWaitForTheGenerator) {
    SCtlOptions options;
    std::string error;
    const std::vector<std::string> args{"wave",   "saw-inv", "amp",    "3.3", "offset", "-1",
                                        "filter", "600",     "recall", "2",   "save",   "8"};
    ASSERT_TRUE(ParseCtlCommandLine(args, '.', options, error)) << error;
    CScriptedLink link;
    // Two replies for each of the six commands, first the result and then the state.
    for (int i = 0; i < 6; ++i) {
        link.replies.emplace_back("1;0,\"No error\"");
        link.replies.emplace_back(kState);
    }
    CCtlRunner::SEnvironment env{
        [] { return 0.0; },      [](int) {}, [] { return false; }, [](std::string_view) {},
        [](std::string_view) {}, nullptr,    [] { return 65; }};
    EXPECT_EQ(CRemoteRunner(link, options, env).Run(), 0);
    // Settings are at the even places, as a request for the state follows each of them.
    const std::vector<std::string> settings{link.sent[0], link.sent[2], link.sent[4],
                                            link.sent[6], link.sent[8], link.sent[10]};
    // Values go out in the panel's own form: volts with two decimals (-1 becomes -1.00), the
    // filter 600 as LP600, the wave saw-inv as NRAM. Slot numbers go out as typed, counted from 1.
    EXPECT_EQ(settings, (std::vector<std::string>{
                            "FUNC NRAM;*OPC?;SYST:ERR?", "VOLT 3.30;*OPC?;SYST:ERR?",
                            "VOLT:OFFS -1.00;*OPC?;SYST:ERR?", "OUTP:FILT LP600;*OPC?;SYST:ERR?",
                            "MEM:SLOT 2;*OPC?;SYST:ERR?", "*SAV 8;*OPC?;SYST:ERR?"}));
}

// Through a panel, watch reads the panel's view each period and prints what changed, until
// stopped; a reply without a state (a server that has no record yet) is no news, a panel that
// no longer answers ends it.
TEST(RemoteRunner, WatchPrintsEachChangeOfThePanelsView) {
    SCtlOptions options;
    std::string error;
    ASSERT_TRUE(ParseCtlCommandLine(std::vector<std::string>{"watch"}, '.', options, error));
    CScriptedLink link;
    // The first reply has five fields and no wave, so it prints nothing. In the third only the
    // slot differs, 5 instead of 3, and that is enough for a new line.
    link.replies = {"1000;0;0;NONE;0", kState, "SQU;999.996;3.3;-1;LP8K;5",
                    "SIN;999.901;1;0;NONE;5"};
    int nChecks = 0;
    std::string out, err;
    CCtlRunner::SEnvironment env{[] { return 0.0; },
                                 [](int) {},
                                 [&nChecks] { return ++nChecks > 4; },
                                 [&out](std::string_view text) { out += text; },
                                 [&err](std::string_view text) { err += text; },
                                 nullptr,
                                 [] { return 65; }};
    // Being stopped is the normal end of a watch, so it exits with 0.
    EXPECT_EQ(CRemoteRunner(link, options, env).Run(), 0) << err;
    EXPECT_EQ(out,
              "wave: Square, frequency: 999.996 Hz, amplitude: 3.30 V, offset: -1.00 V, filter: "
              "8 kHz, memory: 3\n"
              "wave: Square, frequency: 999.996 Hz, amplitude: 3.30 V, offset: -1.00 V, filter: "
              "8 kHz, memory: 5\n"
              "wave: Sinus, frequency: 999.901 Hz, amplitude: 1.00 V, offset: 0.00 V, filter: "
              "None, memory: 5\n");
    // Four checks pass and the fifth stops the watch, so the panel is asked four times, once for
    // each reply.
    EXPECT_EQ(link.sent.size(), 4u);

    link.replies = {kState};
    // From -100 the count lets 104 checks pass, so what ends this run is the empty reply queue
    // after one state and not the stop. The exit status is then 1.
    nChecks = -100;
    EXPECT_EQ(CRemoteRunner(link, options, env).Run(), 1);
    EXPECT_NE(err.find("the panel did not answer"), std::string::npos) << err;
}

}  // namespace
