// SPDX-License-Identifier: MIT
#include "protocol/frequency.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "protocol/protocol.h"

namespace {

// Checks the arithmetic between the frequency box and the generator. Convert turns a waveform
// index and a typed value into a word and the value to write back, FrequencyCommand packs that
// word into bytes, and Decode turns three such bytes into a frequency again. Table rows for
// Convert go through expectConversion, which checks word, bytes and written-back value together,
// so a change to one of them shows up next to the others. The tests share constants and helpers
// but no changing state, so their order does not matter.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Positions as Convert takes them. Decode takes a code from a record instead, and the two agree on
// the serial waveforms (6 and 7) but not at 0: there Convert means Sinus, while Decode reads a
// plain period in microseconds.
constexpr int kSinus = 0, kSaw = 2, kSawInv = 3, kSquare = 4, kVideo = 5, kSerial = 6,
              kSerialInv = 7;

struct SWordBytes {
    std::uint8_t nHigh, nMiddle, nLow;
};

// Packs the word into a command and hands back its three data bytes, high byte first. The checks
// are EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns a
// value.
SWordBytes wordBytesOf(std::int32_t word) {
    const protocol::SCommand command = protocol::FrequencyCommand(word);
    EXPECT_EQ(command.nCount, 4);
    EXPECT_EQ(command.bytes[0], protocol::kFrequencyCommand);
    return {command.bytes[1], command.bytes[2], command.bytes[3]};
}

// One call of Convert with what must come of it. The bytes are written out beside the word so that
// the packing, two's complement included, is checked against literals: -5033 must leave as FF EC
// 57.
struct SEncodeRow {
    int nWave;
    double dEdit;
    int nSerialChar;
    std::int32_t nWord;
    SWordBytes bytes;
    double dShown;
    int nRefreshes;
};

void expectConversion(const SEncodeRow& row) {
    SCOPED_TRACE(testing::Message() << "wave " << row.nWave << " edit " << row.dEdit);
    const frequency::SConversion result = frequency::Convert(row.nWave, row.dEdit, row.nSerialChar);
    EXPECT_EQ(result.nWord, row.nWord);
    const SWordBytes bytes = wordBytesOf(result.nWord);
    EXPECT_EQ(bytes.nHigh, row.bytes.nHigh);
    EXPECT_EQ(bytes.nMiddle, row.bytes.nMiddle);
    EXPECT_EQ(bytes.nLow, row.bytes.nLow);
    // Compared exactly, with no tolerance: the rounded value must be the very double that the
    // short decimal literal stands for.
    EXPECT_EQ(result.dValue, row.dShown);
    EXPECT_EQ(result.nRefreshes, row.nRefreshes);
}

// On the periodic waveforms the word is the value x 2^24 / clock, cut toward zero: Sinus at 1000
// gives 1000 x 2^24 / 2222222 = 7549.75, so 7549, which converts back to 999.901. A serial word
// holds the character above a 16-bit bit period in microseconds: 1000000 / 9600 = 104.17, so 0x68
// below 0x41, shown as 1000000 / 104 = 9615.38. Video shows 15625 whatever was typed.
TEST(Convert, WorkedExamples) {
    const std::array<SEncodeRow, 12> rows{{
        {kSinus, 1000, 0, 7549, {0x00, 0x1D, 0x7D}, 999.901, 1},
        {kSaw, 1000, 0, 5033, {0x00, 0x13, 0xA9}, 999.967, 1},
        {kSawInv, 1000, 0, -5033, {0xFF, 0xEC, 0x57}, 999.967, 1},
        {kSquare, 1000, 0, 5872, {0x00, 0x16, 0xF0}, 999.996, 1},
        {kVideo, 1000, 0, 6710, {0x00, 0x1A, 0x36}, 15625, 1},
        {kSinus, 0.2, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSaw, 50, 0, 251, {0x00, 0x00, 0xFB}, 49.8692, 1},
        {kSinus, 150000, 0, 1132462, {0x11, 0x47, 0xAE}, 150000, 1},
        {kSerial, 9600, 65, 0x410068, {0x41, 0x00, 0x68}, 9615.38, 1},
        {kSerial, 10, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, 115200, 65, 0x410008, {0x41, 0x00, 0x08}, 125000, 1},
        {kSerial, 150000, 65, 0x410008, {0x41, 0x00, 0x08}, 125000, 1},
    }};
    for (const SEncodeRow& row : rows) {
        expectConversion(row);
    }
}

// The bit period stays within 8 to 50000 microseconds. 19.99 would need 50025 and is held at
// 50000, shown as 20; at the fast end 8.62 is cut to 8, shown as 125000. NaN ends at the slow
// limit together with the negative values, infinity at the fast one.
TEST(Convert, SerialRateLimits) {
    const std::array<SEncodeRow, 10> rows{{
        {kSerial, 19.99, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, 20, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, 116000, 65, 0x410008, {0x41, 0x00, 0x08}, 125000, 1},
        {kSerial, 116000.5, 65, 0x410008, {0x41, 0x00, 0x08}, 125000, 1},
        {kSerial, -5, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, kNaN, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, -kInf, 65, 0x41C350, {0x41, 0xC3, 0x50}, 20, 1},
        {kSerial, kInf, 65, 0x410008, {0x41, 0x00, 0x08}, 125000, 1},
        {kSerial, 9600, 321, 0x410068, {0x41, 0x00, 0x68}, 9615.38, 1},  // low 8 bits only
        {kSerialInv, 9600, 0x55, 0x550068, {0x55, 0x00, 0x68}, 9615.38, 1},
    }};
    for (const SEncodeRow& row : rows) {
        expectConversion(row);
    }
}

// The box shows a serial rate as the generator's status record of that state would show it.
TEST(Convert, SerialRateShownIsTheDecodedRateOfThePeriodSent) {
    // The growing step keeps the run short yet dense at low rates, and the range reaches past both
    // rate limits, so held periods are compared as well as computed ones.
    for (double rate = 1.0; rate < 200000.0; rate = rate * 1.003 + 0.7) {
        for (const int nWave : {kSerial, kSerialInv}) {
            const frequency::SConversion sent = frequency::Convert(nWave, rate, 'A');
            const SWordBytes bytes = wordBytesOf(sent.nWord);
            const frequency::SDecoded shown = frequency::Decode(
                static_cast<std::uint8_t>(nWave), bytes.nHigh, bytes.nMiddle, bytes.nLow);
            // ASSERT ends the test at the first rate that differs; otherwise one wrong rounding
            // could repeat over much of the sweep.
            ASSERT_EQ(sent.dValue, shown.dEditFrequency) << "rate " << rate;
        }
    }
}

// The limit works on the signed result of the truncation, not on its size: Sinus at -1000
// truncates to -7549, which is below 2 and becomes 2. Infinity and NaN truncate to 0 and end there
// too. The inverted saw gets the same limit with its sign turned, hence -2.
TEST(Convert, WordsThatTruncateBelowTwoAreRaisedToTheLimit) {
    // 2 x 2222222 / 2^24 and 2 x 3333333 / 2^24, rounded to five decimals.
    const std::array<SEncodeRow, 8> rows{{
        {kSinus, 0.1, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSinus, 0, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSinus, -1000, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSinus, kInf, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSinus, kNaN, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1},
        {kSaw, kInf, 0, 2, {0x00, 0x00, 0x02}, 0.39736, 1},
        {kSawInv, kInf, 0, -2, {0xFF, 0xFF, 0xFE}, 0.39736, 1},
        {kSawInv, 0.1, 0, -2, {0xFF, 0xFF, 0xFE}, 0.39736, 1},
    }};
    for (const SEncodeRow& row : rows) {
        expectConversion(row);
    }
}

TEST(Convert, WordPastTwentyFourBitsWritesBackTheWholeWord) {
    // 257 clocks: the product 2^32 + 2^24 keeps its low 32 bits, 2^24, which the
    // command cannot carry; the write-back still uses all of it.
    expectConversion({kSinus, 2222222.0 * 257, 0, 16777216, {0x00, 0x00, 0x00}, 2222222, 1});
    // 256 clocks: the low 32 bits are 0, so the limit applies.
    expectConversion({kSinus, 2222222.0 * 256, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1});
}

// An index that names no waveform leaves the typed value as it was, with word 0 and no refresh.
TEST(Convert, IndexOutsideTheRadiosConvertsNothing) {
    const frequency::SConversion result = frequency::Convert(-1, 1000, 65);
    EXPECT_EQ(result.nWord, 0);
    EXPECT_EQ(result.dValue, 1000);
    EXPECT_EQ(result.nRefreshes, 0);
}

// The value is cut to a 64-bit integer first and its low 32 bits are then read as signed, so 2^31
// becomes the smallest int32 and -2^31 - 1 the largest. Values of magnitude 2^63 or more,
// infinities and NaN give 0 instead, as they have no 64-bit integer to cut.
TEST(TruncateToWord, TowardZeroKeepingTheLow32Bits) {
    struct SRow {
        double dValue;
        std::int32_t nWord;
    };
    constexpr double kTwoPow31 = 2147483648.0;
    constexpr double kTwoPow32 = 4294967296.0;
    constexpr double kTwoPow63 = 9223372036854775808.0;
    const std::array<SRow, 14> rows{{
        {kInf, 0},
        {-kInf, 0},
        {kNaN, 0},
        {kTwoPow63, 0},
        {-kTwoPow63, 0},
        {1e300, 0},
        {std::nextafter(kTwoPow63, 0.0), -1024},  // 2^63 - 1024: low bits 0xFFFFFC00
        {kTwoPow31, std::numeric_limits<std::int32_t>::min()},
        {-kTwoPow31 - 1, std::numeric_limits<std::int32_t>::max()},
        {kTwoPow32 + 5.7, 5},
        {7549.747, 7549},
        {-5033.9, -5033},
        {-0.9, 0},
        {0, 0},
    }};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.dValue);
        EXPECT_EQ(frequency::TruncateToWord(row.dValue), row.nWord);
    }
}

// The sign is dropped and about six significant digits are kept, the number of decimals falling by
// one with each decade. The rows just around 10 check that the choice of decimals does not disturb
// a value that rounds onto the boundary.
TEST(RoundForDisplay, DecimalsByDecade) {
    struct SRow {
        double dValue;
        double dShown;
    };
    const std::array<SRow, 13> rows{{
        {10, 10},
        {9.999996, 10},
        {10.000004, 10},
        {123456.7, 123457},
        {-3.14159265, 3.14159},
        {1.234567, 1.23457},
        {12.34567, 12.3457},
        {123.4567, 123.457},
        {1234.567, 1234.57},
        {12345.67, 12345.7},
        {100000.46, 100000},  // above 100000: no decimals
        {100000, 100000},
        {0, 0},
    }};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.dValue);
        EXPECT_EQ(frequency::RoundForDisplay(row.dValue), row.dShown);
    }
}

// NaN needs isnan, as it compares unequal even to itself.
TEST(RoundForDisplay, InfinityStaysInfinity) {
    EXPECT_EQ(frequency::RoundForDisplay(kInf), kInf);
    EXPECT_EQ(frequency::RoundForDisplay(-kInf), kInf);
    EXPECT_TRUE(std::isnan(frequency::RoundForDisplay(kNaN)));
}

struct SDecodeRow {
    std::uint8_t nCode;
    SWordBytes bytes;
    bool bSetsSerialChar;
    int nSerialChar;
    double dFrequency;
    double dEdit;
};

// Three rules by code. Codes 1 to 4 read a signed 24-bit word and use its size, so FF FF FE is -2
// and gives 0.26491; code 5 ignores the bytes; code 0 and those above 5 take a period, 1000000 /
// 100 = 10000.
TEST(Decode, WorkedExamples) {
    const std::array<SDecodeRow, 9> rows{{
        {1, {0x00, 0x1D, 0x7D}, false, 0, 999.9009298086166, 999.901},
        {3, {0xFF, 0xEC, 0x57}, false, 0, 999.9671571850777, 999.967},
        {6, {0x41, 0x00, 0x68}, true, 65, 9615.384615384615, 9615.38},
        {6, {0x41, 0x00, 0x08}, true, 65, 125000, 125000},
        {5, {0x12, 0x34, 0x56}, false, 0, 15625, 15625},
        {5, {0xFF, 0xFF, 0xFF}, false, 0, 15625, 15625},
        {1, {0xFF, 0xFF, 0xFE}, false, 0, 0.2649095058441162, 0.26491},
        {0, {0x00, 0x00, 0x64}, false, 0, 10000, 10000},
        {8, {0x00, 0x00, 0x64}, true, 0, 10000, 10000},  // above 5: serial rules
    }};
    for (const SDecodeRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.nCode));
        const frequency::SDecoded decoded =
            frequency::Decode(row.nCode, row.bytes.nHigh, row.bytes.nMiddle, row.bytes.nLow);
        EXPECT_DOUBLE_EQ(decoded.dFrequency, row.dFrequency);
        EXPECT_EQ(decoded.dEditFrequency, row.dEdit);
        EXPECT_EQ(decoded.bSetsSerialChar, row.bSetsSerialChar);
        // The character has a meaning only when the record sets one, so the other rows leave it
        // unchecked.
        if (row.bSetsSerialChar) {
            EXPECT_EQ(decoded.nSerialChar, row.nSerialChar);
        }
    }
}

TEST(Decode, SerialCharacterWithBit7DoesNotFlipTheSign) {
    // Only the 16-bit period counts for the serial waveforms.
    const frequency::SDecoded decoded = frequency::Decode(7, 0xC1, 0x00, 0x68);
    EXPECT_EQ(decoded.nSerialChar, 0xC1);
    EXPECT_DOUBLE_EQ(decoded.dFrequency, 9615.384615384615);
}

// A period of 0 divides to infinity, which is passed on as it is. What matters is that feeding it
// back to Convert gives a word the limits allow.
TEST(Decode, ZeroPeriodIsInfiniteAndConvertsBackIntoRange) {
    const std::array<SDecodeRow, 3> rows{{
        {6, {0x41, 0x00, 0x00}, true, 65, kInf, kInf},
        {0, {0x00, 0x00, 0x00}, false, 0, kInf, kInf},
        {9, {0x00, 0x00, 0x00}, true, 0, kInf, kInf},
    }};
    for (const SDecodeRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.nCode));
        const frequency::SDecoded decoded =
            frequency::Decode(row.nCode, row.bytes.nHigh, row.bytes.nMiddle, row.bytes.nLow);
        EXPECT_EQ(decoded.dFrequency, kInf);
        EXPECT_EQ(decoded.dEditFrequency, kInf);
    }
    const frequency::SDecoded serial = frequency::Decode(6, 0x41, 0x00, 0x00);
    expectConversion(
        {kSerial, serial.dFrequency, serial.nSerialChar, 0x410008, {0x41, 0x00, 0x08}, 125000, 1});
    // Same infinity after a change of waveform: it truncates to 0 and is raised to the lowest
    // word, 2.
    expectConversion({kSinus, serial.dFrequency, 0, 2, {0x00, 0x00, 0x02}, 0.26491, 1});
}

}  // namespace
