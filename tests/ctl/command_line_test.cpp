// SPDX-License-Identifier: MIT
#include "ctl/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/si_value_cases.h"

namespace {

using Args = std::vector<std::string>;

// Puts the arguments in the order the tests read best and defaults the decimal point to '.', so
// only the cases about a decimal comma need to name it.
bool parse(const Args& args, SCtlOptions& options, std::string& error, char decimalPoint = '.') {
    return ParseCtlCommandLine(args, decimalPoint, options, error);
}

TEST(CtlCommandLine, OptionsAnywhereAndCommandsInOrder) {
    SCtlOptions options;
    std::string error;
    // Options stand between the commands and even between one command and the next, once as
    // --timeout=250 and otherwise as separate words. Taking them out must leave the eight commands
    // in their typed order, each with its own value.
    ASSERT_TRUE(parse({"--port",  "3",        "wave",  "Saw inv.", "--json", "freq",
                       "2.5k",    "amp",      "3.3",   "offset",   "-1",     "filter",
                       "8 kHz",   "recall",   "1",     "save",     "8",      "--timeout=250",
                       "--trace", "--verify", "status"},
                      options, error))
        << error;
    EXPECT_EQ(options.strPort, "3");
    EXPECT_EQ(options.nTimeoutMs, 250);
    EXPECT_TRUE(options.bJson && options.bTrace && options.bVerify);
    const std::vector<SCtlCommand>& c = options.commands;
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0].eKind, ECtlCommand::kWave);
    EXPECT_EQ(c[0].nValue, 3);
    EXPECT_EQ(c[1].dValue, 2500.0);
    // Amplitude and offset are kept as levels, not volts: 3.3 becomes 175. The offset of -1
    // becomes 53, its sign dropped, as only offsets that are not above zero are taken.
    EXPECT_EQ(c[2].nValue, 175);
    EXPECT_EQ(c[3].nValue, 53);
    EXPECT_EQ(c[4].nValue, 2);
    EXPECT_EQ(c[5].nValue, 0) << "slot 1 is the generator's 0";
    EXPECT_EQ(c[6].nValue, 7);
    EXPECT_EQ(c[7].eKind, ECtlCommand::kStatus);
}

TEST(CtlCommandLine, WaveAndFilterNamesAndCaptionsInAnyCase) {
    // Several spellings lead to one index, short names and panel captions alike, so "saw-inv" here
    // and "Saw inv." in the test above both give 3.
    const std::pair<const char*, int> waves[] = {
        {"sinus", 0},   {"SINE", 0},        {"Triangle", 1},   {"saw", 2},
        {"saw-inv", 3}, {"square", 4},      {"video", 5},      {"b/w video", 5},
        {"serial", 6},  {"Serial inv.", 7}, {"serial-inv", 7},
    };
    for (const auto& [name, index] : waves) {
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(parse({"wave", name}, options, error)) << name << ": " << error;
        EXPECT_EQ(options.commands[0].nValue, index) << name;
    }
    const std::pair<const char*, int> filters[] = {
        {"none", 0}, {"None", 0}, {"100k", 1}, {"100 kHz", 1}, {"8K", 2}, {"600", 3}, {"600 hz", 3},
    };
    for (const auto& [name, index] : filters) {
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(parse({"filter", name}, options, error)) << name << ": " << error;
        EXPECT_EQ(options.commands[0].nValue, index) << name;
    }
}

// The command line reads frequencies as the panel's box does, then holds them to its bounds.
TEST(CtlCommandLine, FrequencyTextsAsTheBoxTakesThem) {
    for (const SSiValueCase& c : kSiValueCases) {
        SCtlOptions options;
        std::string error;
        // A text can be a good number and still be refused: 200k reads as 200000, which is above
        // 150000. The table's own verdict and the bounds are therefore combined here.
        const bool bInRange = c.bAccepted && c.value >= 0.2 && c.value <= 150000.0;
        EXPECT_EQ(parse({"freq", c.text}, options, error, c.decimalPoint), bInRange) << c.text;
        if (bInRange) {
            EXPECT_EQ(options.commands[0].dValue, c.value) << c.text;
        } else {
            // The two refusals must stay apart: a number outside the bounds is "out of range", and
            // a text the box would not take is "not a number".
            EXPECT_NE(error.find(c.bAccepted ? "out of range" : "not a number"), std::string::npos)
                << c.text << ": " << error;
        }
    }
}

// Values as people type them: the unit as a word of its own, a capital K, a lower-case unit, a
// filter by its corner frequency.
TEST(CtlCommandLine, ValuesAsTheyAreTyped) {
    struct Case {
        Args args;
        std::vector<double> values;  // dValue of a frequency, else nValue
    };
    // A unit may be a separate word, so the parser has to tell it from the next command: in "freq
    // 1 kHz" the last word belongs to the value, in "freq 1 status" it starts a command. Small m
    // is milli, making 200m the lowest frequency, 0.2. A filter may be given by its corner in any
    // scale, so 0.6k is 600 Hz and index 3.
    const Case cases[] = {
        {{"freq", "1", "kHz"}, {1000.0}},
        {{"freq", "1", "k", "amp", "3.3", "V"}, {1000.0, 175}},
        {{"freq", "1K"}, {1000.0}},
        {{"freq", "1KHz"}, {1000.0}},
        {{"freq", "200m"}, {0.2}},
        {{"freq", "9600", "bd"}, {9600.0}},
        {{"amp", "3.3v"}, {175}},
        {{"offset", "-1", "V"}, {53}},
        {{"offset", "-.5"}, {26}},
        {{"filter", "8kHz"}, {2}},
        {{"filter", "8", "kHz"}, {2}},
        {{"filter", "100000"}, {1}},
        {{"filter", "0.6k"}, {3}},
        {{"filter", "600", "Hz", "status"}, {3, 0}},
        {{"freq", "1", "status"}, {1.0, 0}},
    };
    for (const Case& c : cases) {
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << c.args[1] << ": " << error;
        // The count shows that no unit word became a command of its own, and it keeps the indexing
        // below within bounds.
        ASSERT_EQ(options.commands.size(), c.values.size()) << c.args[1];
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const SCtlCommand& command = options.commands[i];
            // Frequencies are held in dValue and the other commands here in nValue. A status
            // command leaves nValue at 0, hence the 0 that ends some rows.
            EXPECT_EQ(command.eKind == ECtlCommand::kFrequency ? command.dValue : command.nValue,
                      c.values[i])
                << c.args[1] << " #" << i;
        }
    }
    SCtlOptions options;
    std::string error;
    ASSERT_TRUE(parse({"sweep", "1", "kHz", "2", "kHz", "--step", "500", "Hz"}, options, error))
        << error;
    EXPECT_EQ(options.commands[0].sweep.dStart, 1000.0);
    EXPECT_EQ(options.commands[0].sweep.dStop, 2000.0);
    // nSteps counts points, not gaps: 1000 to 2000 by 500 gives 1000, 1500 and 2000, which is 3.
    EXPECT_EQ(options.commands[0].sweep.nSteps, 3);
    // 1 MHz is 1000000 Hz, well above the limit of 150000, so it is refused as a number out of
    // range.
    EXPECT_FALSE(parse({"freq", "1", "MHz"}, options, error)) << "M stays mega";
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(CtlCommandLine, WatchAsksAtItsInterval) {
    SCtlOptions options;
    std::string error;
    ASSERT_TRUE(parse({"watch"}, options, error)) << error;
    EXPECT_EQ(options.commands[0].eKind, ECtlCommand::kWatch);
    // A watch carries its interval in nValue, in milliseconds, with 1000 when none is given.
    EXPECT_EQ(options.commands[0].nValue, 1000);
    // A fresh object, so commands[0] cannot be the watch of the first parse.
    SCtlOptions json;
    ASSERT_TRUE(parse({"-j", "watch", "--interval", "250"}, json, error)) << error;
    EXPECT_TRUE(json.bJson);
    EXPECT_EQ(json.commands[0].nValue, 250);
}

TEST(CtlCommandLine, ShortOptionsAreTheLongOnes) {
    SCtlOptions options;
    std::string error;
    ASSERT_TRUE(parse({"-p", "4", "-t", "250", "-j", "status"}, options, error)) << error;
    EXPECT_EQ(options.nPort, 4);
    EXPECT_EQ(options.nTimeoutMs, 250);
    EXPECT_TRUE(options.bJson);
    // Capital V asks for the version; the small one is refused, as RefusesWhatCannotBeSent checks.
    ASSERT_TRUE(parse({"-V"}, options, error)) << error;
    EXPECT_TRUE(options.bVersion);
    // AsksForJson looks at the raw arguments, so it finds the option even on a line whose command
    // is unknown and which would not parse.
    EXPECT_TRUE(AsksForJson(Args{"frobnicate", "-j"}));
    EXPECT_TRUE(AsksForJson(Args{"--json"}));
    EXPECT_FALSE(AsksForJson(Args{"--port", "3", "status"}));
}

// What a message says of a faulty command line: the value left out, the name meant, and never
// a pasted text whole.
TEST(CtlCommandLine, MessagesSayWhatWasMeantAndWhatIsMissing) {
    const std::string huge(100000, '7');
    // Each text is searched for within the message, so a row may give just the telling part. Short
    // options are reported by their long names, and a word that is itself a command or option is
    // not swallowed as the missing value. Lengths are those of the whole argument: "/dev/" and
    // 100000 digits make 100005. The escape character in the last row must come out as '?', so
    // that a message cannot steer the terminal.
    const std::pair<Args, const char*> cases[] = {
        {{"stauts"}, "unknown command \"stauts\": did you mean status?"},
        {{"Sweeep", "1k"}, "did you mean sweep?"},
        {{"status", "--jsno"}, "unknown option \"--jsno\": did you mean --json?"},
        {{"status", "--verfy"}, "did you mean --verify?"},
        {{"--timeout"}, "missing milliseconds after --timeout (a whole number from 1 to 3600000)"},
        {{"--timeout", "status"},
         "missing milliseconds after --timeout (a whole number from 1 "
         "to 3600000) before \"status\""},
        {{"-t", "-j", "status"}, "missing milliseconds after --timeout"},
        {{"status", "-p"}, "missing port after --port"},
        {{"freq", "--json"}, "missing frequency before \"--json\""},
        {{"save"}, "missing memory slot after save"},
        {{"status", "--steps", "3"}, "--steps belongs to a sweep"},
        {{"freq", huge},
         "frequency \"7777777777777777777777777777777777777777\" (cut; 100000 "
         "characters) is not a number"},
        {{huge}, "(cut; 100000 characters)"},
        {{"--port", "/dev/" + huge, "status"},
         "(cut; 100005 characters) is longer than any device"},
        {{"wave", "tri\x1b[2J"}, "unknown waveform \"tri?[2J\""},
    };
    for (const auto& [args, message] : cases) {
        SCtlOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error.substr(0, 200);
        // Bounds the whole message, which would fail if the 100000 characters were repeated in it.
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
    }
    SCtlOptions options;
    std::string error;
    EXPECT_FALSE(parse({"xyzzy"}, options, error));
    // Compared whole, not searched, so that an added suggestion would fail the test.
    EXPECT_EQ(error, "unknown command \"xyzzy\"") << "nothing is near it";
    // The decimal comma also has to reach the message, which writes the lower bound as 0,2.
    EXPECT_FALSE(parse({"freq", "200k"}, options, error, ','));
    EXPECT_NE(error.find("out of range: 0,2 to 150000"), std::string::npos) << error;
}

TEST(CtlCommandLine, RefusesWhatCannotBeSent) {
    // Nearly every row is one step away from a line that is taken. Slots run from 1 to 8 and port
    // numbers from 1 to 20, so 0, 9 and 21 fall just outside. The commands ports, find, watch and
    // serve do not share a line with another command. A sweep needs exactly one of --steps and
    // --step; a factor of 1 with --log would never leave 1k, and a step of 0.000001 from 1k to 2k
    // would mean about 1000000000 points.
    const Args faulty[] = {
        {},
        {"--json"},
        {"freq"},
        {"freq", "200k"},
        {"amp", "4.82"},
        {"amp", "-0.01"},
        {"amp", "3Hz"},
        {"offset", "0.01"},
        {"offset", "-5"},
        {"wave", "noise"},
        {"filter", "1k"},
        {"recall", "0"},
        {"save", "9"},
        {"save", "1.5"},
        {"--port", "0", "status"},
        {"--port", "21", "status"},
        {"--port", "", "status"},
        {"--timeout", "0", "status"},
        {"--timeout", "x", "status"},
        {"-v", "status"},
        {"status", "--bogus"},
        {"reset"},
        {"sweep", "1k", "2k"},
        {"ports", "status"},
        {"find", "find"},
        {"wave", "square", "find"},
        {"watch", "status"},
        {"watch", "--interval", "50"},
        {"watch", "--interval"},
        {"serve", "status"},
        {"freq", "1k", "serve"},
        {"serve", "--listen"},
        {"sweep", "1k", "2k", "--steps", "3", "--step", "10"},
        {"sweep", "1k", "2k", "--steps", "1"},
        {"sweep", "1k", "2k", "--step", "0"},
        {"sweep", "1k", "2k", "--log", "--step", "1"},
        {"sweep", "1k", "2k", "--step", "0.000001"},
        {"sweep", "1k", "200k", "--steps", "3"},
        {"sweep", "1k", "2k", "--steps", "3", "--dwell", "-1"},
    };
    for (const Args& args : faulty) {
        SCtlOptions options;
        std::string error;
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_FALSE(parse(args, options, error)) << joined;
        // A refusal without a reason is a failure too, since the user would be told nothing.
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(CtlCommandLine, ServeTakesAnAddressToListenOn) {
    SCtlOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--port", "3", "serve", "--listen", "0.0.0.0:6000"}, options, error))
        << error;
    ASSERT_EQ(options.commands.size(), 1u);
    EXPECT_EQ(options.commands[0].eKind, ECtlCommand::kServe);
    EXPECT_EQ(options.commands[0].strListen, "0.0.0.0:6000");
    // The assignment empties options and passes the same object on, so commands[0] below comes
    // from this parse and not from the one before.
    ASSERT_TRUE(parse({"serve", "--listen=5025"}, options = {}, error)) << error;
    EXPECT_EQ(options.commands[0].strListen, "5025");
    ASSERT_TRUE(parse({"serve"}, options = {}, error)) << error;
    // Without --listen the address stays empty; the parser puts no default in its place.
    EXPECT_EQ(options.commands[0].strListen, "");
}

TEST(CtlCommandLine, PortIsANumberOfTheTableOrAPath) {
    // An nPort of 0 marks a path. A leading digit does not make a number, so "1link" is a path,
    // and "./3" is the way to name a file called 3.
    const std::pair<const char*, int> cases[] = {
        {"7", 7}, {"20", 20}, {"/dev/ttyACM0", 0}, {"1link", 0}, {"./3", 0}};
    for (const auto& [port, nPort] : cases) {
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(parse({"--port", port, "status"}, options, error)) << port << ": " << error;
        EXPECT_EQ(options.strPort, port);
        EXPECT_EQ(options.nPort, nPort) << port;
        // The last --port counts, whatever the one before it was.
        for (const char* before : {"2", "/dev/ttyUSB9"}) {
            SCtlOptions twice;
            ASSERT_TRUE(parse({"--port", before, "--port", port, "status"}, twice, error));
            EXPECT_EQ(twice.strPort, port) << before;
            // Both fields must follow the last option: 2 and then /dev/ttyACM0 has to give 0, not
            // a left-over 2.
            EXPECT_EQ(twice.nPort, nPort) << before << " then " << port;
        }
    }
}

TEST(CtlCommandLine, HelpAndVersionNeedNoCommand) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCtlOptions options;
        std::string error;
        EXPECT_TRUE(parse({option}, options, error)) << option;
        // Accepts either flag, as the loop mixes both options; it does not check which of the two
        // was set.
        EXPECT_TRUE(options.bHelp || options.bVersion);
    }
}

TEST(CtlSweep, PointsFromStartToStopInclusive) {
    struct Case {
        Args args;
        std::vector<double> points;
    };
    // --step is a distance, always given as positive, even for a sweep that runs down. With --log
    // it is a factor: 10 by 2 gives 10, 20, 40, and as 80 would pass 50, the last point is 50
    // itself. In the same way 1000 by 300 ends with a shorter step from 1900 to 2000. Equal ends
    // give a single point, and --dwell does not change the points.
    const Case cases[] = {
        {{"1000", "2000", "--steps", "5"}, {1000, 1250, 1500, 1750, 2000}},
        {{"2000", "1000", "--steps", "3"}, {2000, 1500, 1000}},
        {{"1000", "2000", "--step", "300"}, {1000, 1300, 1600, 1900, 2000}},
        {{"2000", "1000", "--step", "500"}, {2000, 1500, 1000}},
        {{"100", "10000", "--steps", "3", "--log"}, {100, 1000, 10000}},
        {{"10", "1000", "--log", "--step", "10"}, {10, 100, 1000}},
        {{"1000", "10", "--log", "--step", "10"}, {1000, 100, 10}},
        {{"10", "50", "--log", "--step", "2", "--dwell", "5"}, {10, 20, 40, 50}},
        {{"500", "500", "--step", "1"}, {500}},
    };
    for (const Case& c : cases) {
        Args args{"sweep"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCtlOptions options;
        std::string error;
        ASSERT_TRUE(parse(args, options, error)) << error;
        const std::vector<double> points = SweepPoints(options.commands[0].sweep);
        // Stops the test on a wrong count, before the loop and back() reach for points that may
        // not be there.
        ASSERT_EQ(points.size(), c.points.size()) << c.args[0] << " " << c.args[1];
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The tolerance grows with the value, 0.000001 at 1000, because points reached by
            // multiplying carry rounding errors in proportion to their size.
            EXPECT_NEAR(points[i], c.points[i], 1e-9 * c.points[i]) << i;
        }
        // The end is compared without tolerance: a last point rounded slightly past STOP could
        // leave the permitted range when STOP is the limit itself.
        EXPECT_EQ(points.back(), c.points.back()) << "the last step is STOP exactly";
    }
}

}  // namespace
