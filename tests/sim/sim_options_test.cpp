#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string_view> args, CSimOptions& options) {
    std::string error;
    const bool bOk = ParseSimOptions(args, options, error);
    EXPECT_EQ(bOk, error.empty()) << error;
    return bOk;
}

TEST(SimOptions, ParsesEveryKindOfValue) {
    CSimOptions options;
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
    EXPECT_EQ(options.m_nWave, 3);
    EXPECT_EQ(options.m_nWord, 0xFFEC57u);
    EXPECT_EQ(options.m_nOffset, 0x80);
    EXPECT_EQ(options.m_nAmplitude, 192);
    EXPECT_EQ(options.m_nFilter, 1);
    EXPECT_EQ(options.m_nSlot, 2);
    EXPECT_EQ(options.m_Faults.m_nDelayMs, 250);
    EXPECT_EQ(options.m_Faults.m_nSplitBytes, 4);
    EXPECT_EQ(options.m_Faults.m_nSplitGapMs, 0);
    EXPECT_TRUE(options.m_Faults.m_bStrayByte && options.m_Faults.m_bCorruptRecord &&
                options.m_Faults.m_bSilent && options.m_Faults.m_bAckPerOperation);
    EXPECT_EQ(options.m_nRandomSeed, 18446744073709551615ull);
    EXPECT_EQ(options.m_abGuard, (CGuard{0x5A, 0xA5, 0x3C, 0x00}));
    EXPECT_EQ(options.m_strLinkPath, "/tmp/gen");
    EXPECT_TRUE(options.m_bLog);
    EXPECT_FALSE(options.m_bHelp);
}

TEST(SimOptions, RefusesWhatItCannotUse) {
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
        {"--link", ""},
        {"--bogus"},
        {"wave"},
        {"--word", "1", "--frequency-word", "1"},
    };
    for (const auto& args : cases) {
        CSimOptions options;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(args, options, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptions, StartStateOverridesTheChosenSlot) {
    struct Case {
        std::vector<std::string_view> args;
        CStatusRecord record;
    };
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
        CSimOptions options;
        ASSERT_TRUE(parse(c.args, options));
        CGeneratorModel model(ModelOptionsFrom(options));
        ASSERT_TRUE(ApplyStartState(options, model));
        EXPECT_EQ(model.StatusRecord(), c.record);
    }
}

TEST(SimOptions, ModelOptionsCarryGuardAndPolicy) {
    CSimOptions options;
    EXPECT_EQ(ModelOptionsFrom(options).m_abGuard, DefaultGuard());
    EXPECT_EQ(ModelOptionsFrom(options).m_nAckPolicy, EAckPolicy::kPerCommand);
    ASSERT_TRUE(parse({"--guard", "1,2,3,4", "--ack-per-operation"}, options));
    EXPECT_EQ(ModelOptionsFrom(options).m_abGuard, (CGuard{1, 2, 3, 4}));
    EXPECT_EQ(ModelOptionsFrom(options).m_nAckPolicy, EAckPolicy::kPerOperation);
}

TEST(SimOptions, HelpExplainsTheFirstLine) {
    CSimOptions options;
    ASSERT_TRUE(parse({"-h"}, options));
    EXPECT_TRUE(options.m_bHelp);
    EXPECT_NE(SimHelpText().find("\"kolvane-sim: \""), std::string::npos);
}

}  // namespace
