// SPDX-License-Identifier: MIT
#include "ctl/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/si_value_cases.h"

namespace {

using Args = std::vector<std::string>;

bool parse(const Args& args, SCtlOptions& options, std::string& error, char decimalPoint = '.') {
    return ParseCtlCommandLine(args, decimalPoint, options, error);
}

TEST(CtlCommandLine, OptionsAnywhereAndCommandsInOrder) {
    SCtlOptions options;
    std::string error;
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
    EXPECT_EQ(c[2].nValue, 175);
    EXPECT_EQ(c[3].nValue, 53);
    EXPECT_EQ(c[4].nValue, 2);
    EXPECT_EQ(c[5].nValue, 0) << "slot 1 is the generator's 0";
    EXPECT_EQ(c[6].nValue, 7);
    EXPECT_EQ(c[7].eKind, ECtlCommand::kStatus);
}

TEST(CtlCommandLine, WaveAndFilterNamesAndCaptionsInAnyCase) {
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
        const bool bInRange = c.bAccepted && c.value >= 0.2 && c.value <= 150000.0;
        EXPECT_EQ(parse({"freq", c.text}, options, error, c.decimalPoint), bInRange) << c.text;
        if (bInRange) {
            EXPECT_EQ(options.commands[0].dValue, c.value) << c.text;
        } else {
            EXPECT_NE(error.find(c.bAccepted ? "out of range" : "not a number"), std::string::npos)
                << c.text << ": " << error;
        }
    }
}

TEST(CtlCommandLine, RefusesWhatCannotBeSent) {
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
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(CtlCommandLine, PortIsANumberOfTheTableOrAPath) {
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
            EXPECT_EQ(twice.nPort, nPort) << before << " then " << port;
        }
    }
}

TEST(CtlCommandLine, HelpAndVersionNeedNoCommand) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCtlOptions options;
        std::string error;
        EXPECT_TRUE(parse({option}, options, error)) << option;
        EXPECT_TRUE(options.bHelp || options.bVersion);
    }
}

TEST(CtlSweep, PointsFromStartToStopInclusive) {
    struct Case {
        Args args;
        std::vector<double> points;
    };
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
        ASSERT_EQ(points.size(), c.points.size()) << c.args[0] << " " << c.args[1];
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i], c.points[i], 1e-9 * c.points[i]) << i;
        }
        EXPECT_EQ(points.back(), c.points.back()) << "the last step is STOP exactly";
    }
}

}  // namespace
