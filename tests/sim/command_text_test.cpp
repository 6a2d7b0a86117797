// SPDX-License-Identifier: MIT
#include "sim/command_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The same 0x53 command reads as a signed 24-bit tuning word for waves 1, 3 and 4, but as a
// character and a 16-bit bit period for waves 6 and 7, so the wave has to be passed in with the
// bytes.
TEST(CommandText, DecodesWhatTheCommandMeans) {
    const GuardBytes guard{0x5A, 0xA5, 0x3C, 0xC3};
    struct Case {
        std::vector<std::uint8_t> command;
        int wave;
        std::string text;
    };
    // 0xFFEC57 is 16772183, and less 2^24 that gives -5033. A zero period reads 0 Bd instead of
    // dividing by zero.
    const Case cases[] = {
        {{0x3F}, 1, "3F  status query"},
        {{0x53, 0x00, 0x1D, 0x7D}, 1, "tuning word 7549 (999.901 Hz"},
        {{0x53, 0xFF, 0xEC, 0x57}, 3, "tuning word -5033 (999.967 Hz"},
        {{0x53, 0x00, 0x16, 0xF0}, 4, "tuning word 5872 (999.996 Hz"},
        {{0x53, 0x41, 0x00, 0x68}, 6, "serial char 0x41, bit period 104 us (9615.38 Bd)"},
        {{0x53, 0x41, 0x00, 0x00}, 7, "bit period 0 us (0 Bd)"},
        {{0x46, 0x03}, 1, "filter 3"},
        {{0x72}, 1, "memory select: slot 2"},
        {{0x62, 0x5A, 0xA5, 0x3C, 0xC3}, 1, "62 5A A5 3C C3  memory save: slot 2"},
        {{0x62, 0x5A, 0xA5, 0x3C, 0xC4}, 1, "slot 2 refused, wrong guard"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(DescribeCommand(c.command, c.wave, guard), HasSubstr(c.text));
    }
    EXPECT_EQ(DescribeCommand({}, 1, guard), "");
}

}  // namespace
