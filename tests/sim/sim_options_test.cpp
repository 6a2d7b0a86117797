// SPDX-License-Identifier: MIT
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Also checks the contract between result and message: the error text is empty exactly when
// parsing succeeds.
bool parse(std::vector<std::string_view> args, SSimOptions& options) {
    std::string error;
    const bool bOk = ParseSimOptions(args, options, error);
    EXPECT_EQ(bOk, error.empty()) << error;
    return bOk;
}

TEST(SimOptions, ParsesEveryKindOfValue) {
    SSimOptions options;
    // Mixes both forms, a value as the next argument and one after '=', with decimal and
    // hexadecimal numbers. Switches such as --silent take no value. The seed is 2^64 - 1, the
    // largest unsigned 64-bit value.
    ASSERT_TRUE(parse({"--wave",
                       "3",
                       "--word=0xFFEC57",
                       "--offset",
                       "0x80",
                       "--amplitude=192",
                       "--filter",
                       "1",
                       "--slot",
                       "2",
                       "--delay-ms",
                       "250",
                       "--split",
                       "4",
                       "--split-gap-ms=0",
                       "--stray-byte",
                       "--corrupt-record",
                       "--silent",
                       "--ack-per-operation",
                       "--random-faults",
                       "18446744073709551615",
                       "--guard",
                       "0x5A,165,0x3c,0",
                       "--link",
                       "/tmp/gen",
                       "--log"},
                      options));
    EXPECT_EQ(options.nWave, 3);
    EXPECT_EQ(options.nWord, 0xFFEC57u);
    EXPECT_EQ(options.nOffset, 0x80);
    EXPECT_EQ(options.nAmplitude, 192);
    EXPECT_EQ(options.nFilter, 1);
    EXPECT_EQ(options.nSlot, 2);
    EXPECT_EQ(options.faults.nDelayMs, 250);
    EXPECT_EQ(options.faults.nSplitBytes, 4);
    EXPECT_EQ(options.faults.nSplitGapMs, 0);
    EXPECT_TRUE(options.faults.bStrayByte && options.faults.bCorruptRecord &&
                options.faults.bSilent && options.faults.bAckPerOperation);
    EXPECT_EQ(options.nRandomSeed, 18446744073709551615ull);
    // 165 is 0xA5: the guard's bytes may each be written in either base.
    EXPECT_EQ(options.guard, (GuardBytes{0x5A, 0xA5, 0x3C, 0x00}));
    EXPECT_EQ(options.strLinkPath, "/tmp/gen");
    EXPECT_TRUE(options.bLog);
    EXPECT_FALSE(options.bHelp);
}

TEST(SimOptions, RefusesWhatItCannotUse) {
    // Many cases sit one past a limit: wave 8, offset 256, and 8388608, which is 2^23 and so too
    // large for a signed 24-bit word. --word reads bare digits as hexadecimal, so 1000000 is 2^24,
    // one past 0xFFFFFF. The last case gives the word twice, under two options that exclude each
    // other.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--wave", "0"},
        {"--wave", "8"},
        {"--wave", "3x"},
        {"--wave"},
        {"--wave="},
        {"--offset", "256"},
        {"--offset", "-1"},
        {"--filter", "4"},
        {"--slot", "8"},
        {"--word", "1000000"},
        {"--word", "-1"},
        {"--frequency-word", "8388608"},
        {"--serial-char", "256"},
        {"--bit-period", "65536"},
        {"--split", "0"},
        {"--delay-ms", "-5"},
        {"--guard", "1,2,3"},
        {"--guard", "1,2,3,4,5"},
        {"--guard", "1,2,,4"},
        {"--guard", "1,2,3,256"},
        {"--random-faults", "-1"},
        {"--silent=1"},
        {"--version=1"},
        {"--link", ""},
        {"--bogus"},
        {"wave"},
        {"--word", "1", "--frequency-word", "1"},
    };
    for (const auto& args : cases) {
        // Fresh options for each case, so no value set before a refusal carries over.
        SSimOptions options;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(args, options, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptions, StartStateOverridesTheChosenSlot) {
    struct Case {
        std::vector<std::string_view> args;
        RecordBytes record;
    };
    // Fields without an option come from the chosen slot, slot 0 by default: --slot 4 with
    // --amplitude 7 keeps that slot's wave, word, offset and filter. -5033 becomes 2^24 - 5033 =
    // 0xFFEC57. In the last case 65 gives the top byte 0x41 and 104 the lower two, 0x0068, which
    // leaves nothing of --word.
    const Case cases[] = {
        {{}, {0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0x35, 0x00, 0x00, 0x0A, 0xD3}},
        {{"--slot", "4", "--amplitude", "7"},
         {0xD2, 0x04, 0x00, 0xE5, 0x60, 0x40, 0x07, 0x01, 0x04, 0x0A, 0xD3}},
        {{"--wave", "3", "--frequency-word", "-5033", "--filter", "3"},
         {0xD2, 0x03, 0xFF, 0xEC, 0x57, 0x00, 0x35, 0x03, 0x00, 0x0A, 0xD3}},
        // The serial parts replace their share of the word, whatever order they come in.
        {{"--bit-period", "104", "--wave", "6", "--word", "123456", "--serial-char", "65"},
         {0xD2, 0x06, 0x41, 0x00, 0x68, 0x00, 0x35, 0x00, 0x00, 0x0A, 0xD3}},
    };
    for (const Case& c : cases) {
        SSimOptions options;
        ASSERT_TRUE(parse(c.args, options));
        // Guard and acknowledgement policy enter through the constructor, while the start state is
        // applied to the finished model.
        CGeneratorModel model(ModelOptionsFrom(options));
        ASSERT_TRUE(ApplyStartState(options, model));
        EXPECT_EQ(model.StatusRecord(), c.record);
    }
}

TEST(SimOptions, ModelOptionsCarryGuardAndPolicy) {
    SSimOptions options;
    EXPECT_EQ(ModelOptionsFrom(options).guard, DefaultGuard());
    EXPECT_EQ(ModelOptionsFrom(options).nAckPolicy, EAckPolicy::kPerCommand);
    ASSERT_TRUE(parse({"--guard", "1,2,3,4", "--ack-per-operation"}, options));
    EXPECT_EQ(ModelOptionsFrom(options).guard, (GuardBytes{1, 2, 3, 4}));
    EXPECT_EQ(ModelOptionsFrom(options).nAckPolicy, EAckPolicy::kPerOperation);
}

TEST(SimOptions, HelpExplainsTheFirstLine) {
    SSimOptions options;
    ASSERT_TRUE(parse({"-h"}, options));
    EXPECT_TRUE(options.bHelp);
    // The quotes are part of the searched text: the help has to show the prefix exactly, trailing
    // space included, since a caller cuts it off to get the terminal's path.
    EXPECT_NE(SimHelpText().find("\"kolvane-sim: \""), std::string::npos);
}

}  // namespace
