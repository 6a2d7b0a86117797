// SPDX-License-Identifier: MIT
#include "protocol/protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/store_guard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Record = std::array<std::uint8_t, protocol::kRecordLength>;

// Checks the protocol functions on plain values, with no port or dialog: the bytes that commands
// are made of, and how status records and single reply bytes are read. Commands go through this
// helper, which cuts the command's fixed array down to the nCount bytes in use, so a test compares
// exactly what would be sent. Record tests build all 11 bytes by hand, check the framing and then
// decode. The two steps are separate: decoding does not depend on the framing check having been
// called.
Bytes bytesOf(const protocol::SCommand& command) {
    EXPECT_GE(command.nCount, 0);
    EXPECT_LE(command.nCount, static_cast<int>(command.bytes.size()));
    return Bytes(command.bytes.begin(), command.bytes.begin() + command.nCount);
}

TEST(WaveSelect, CodesAndBytesFollowTheRadioOrder) {
    struct SRow {
        int nWave;
        int nCode;
        std::uint8_t nByte;
    };
    // Saw and Saw inv. share code 3.
    constexpr std::array<SRow, 8> kRows{{
        {0, 1, 0x31},
        {1, 2, 0x32},
        {2, 3, 0x33},
        {3, 3, 0x33},
        {4, 4, 0x34},
        {5, 5, 0x35},
        {6, 6, 0x36},
        {7, 7, 0x37},
    }};
    for (const SRow& row : kRows) {
        SCOPED_TRACE(row.nWave);
        EXPECT_TRUE(protocol::IsWaveIndex(row.nWave));
        EXPECT_EQ(protocol::WaveCode(row.nWave), row.nCode);
        // The byte is the ASCII digit of the code, 0x30 + code. Waves 2 and 3 therefore send the
        // same 0x33, and only the sign of the frequency word that follows tells them apart.
        EXPECT_EQ(protocol::WaveSelectByte(row.nWave), row.nByte);
    }
}

TEST(WaveSelect, IndexOutsideTheRadiosHasNoCode) {
    for (const int wave : {-1, 8, 100}) {
        SCOPED_TRACE(wave);
        EXPECT_FALSE(protocol::IsWaveIndex(wave));
        // 0 can mean "no code" because the real codes start at 1.
        EXPECT_EQ(protocol::WaveCode(wave), 0);
    }
}

TEST(FrequencyCommand, SendsBits23To0MostSignificantFirst) {
    struct SRow {
        std::int32_t nWord;
        Bytes bytes;
    };
    // Negative words go out in two's complement: 16777216 - 5033 = 16772183 = 0xFFEC57. The
    // receiver sees the sign in bit 23, so a positive word must keep that bit clear.
    const std::vector<SRow> rows{
        {7549, {0x53, 0x00, 0x1D, 0x7D}},   // Sinus, 1000 Hz
        {-5033, {0x53, 0xFF, 0xEC, 0x57}},  // Saw inv.: 24-bit two's complement
        {-2, {0x53, 0xFF, 0xFF, 0xFE}},
        {1132462, {0x53, 0x11, 0x47, 0xAE}},     // Sinus, 150000 Hz: bit 23 clear
        {0x01234567, {0x53, 0x23, 0x45, 0x67}},  // bits above 23 are not sent
        {protocol::SerialWord(0x41, 104), {0x53, 0x41, 0x00, 0x68}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.nWord);
        EXPECT_EQ(bytesOf(protocol::FrequencyCommand(row.nWord)), row.bytes);
    }
}

TEST(SerialWord, KeepsOnlyTheLowByteOfTheCharacter) {
    EXPECT_EQ(protocol::SerialWord(0x41, 104), 0x410068);
    // 321 is 0x141; its bit 8 would land in bit 24 of the word, so it is cut off and 0x41 remains.
    EXPECT_EQ(protocol::SerialWord(321, 104), 0x410068);
    // A negative character must not spread its sign bits over the word: -1 leaves just 0xFF in
    // bits 23 to 16.
    EXPECT_EQ(protocol::SerialWord(-1, 0xFFFF), 0xFFFFFF);
}

TEST(ShortCommands, CarryTheirValueAsAPlainByte) {
    // The value is the number itself, not its digit: filter 3 is sent as 0x03, not as '3' (0x33).
    EXPECT_EQ(bytesOf(protocol::FilterCommand(3)), (Bytes{0x46, 0x03}));
    EXPECT_EQ(bytesOf(protocol::FilterCommand(0)), (Bytes{0x46, 0x00}));
    EXPECT_EQ(bytesOf(protocol::AmplitudeCommand(0xC0)), (Bytes{0x56, 0xC0}));
    EXPECT_EQ(bytesOf(protocol::OffsetCommand(0x80)), (Bytes{0x4F, 0x80}));
}

TEST(Memory, SelectBytesRunFromPToW) {
    EXPECT_EQ(protocol::MemorySelectByte(0), 'p');
    EXPECT_EQ(protocol::MemorySelectByte(7), 'w');
}

TEST(Memory, SaveIsFollowedByTheStoreGuard) {
    // The first byte is 0x60 + slot, so slot 2 gives 0x62 and slot 7 gives 0x67, 'g'. The guard is
    // compared through its constant, so the test holds if its bytes change.
    const Bytes expected{0x62, kStoreGuard[0], kStoreGuard[1], kStoreGuard[2], kStoreGuard[3]};
    EXPECT_EQ(bytesOf(protocol::MemorySaveCommand(2)), expected);
    EXPECT_EQ(protocol::MemorySaveCommand(0).bytes[0], 0x60);
    EXPECT_EQ(protocol::MemorySaveCommand(7).bytes[0], 'g');
}

TEST(StatusRecord, SawInvertedExample) {
    const Record record{0xD2, 0x03, 0xFF, 0xEC, 0x57, 0x80, 0xC0, 0x01, 0x02, 0x0A, 0xD3};
    ASSERT_TRUE(protocol::IsValidRecord(record));
    const protocol::SStatusRecord status = protocol::DecodeRecord(record);
    EXPECT_EQ(status.nCode, 0x03);
    EXPECT_EQ(status.nHigh, 0xFF);
    EXPECT_EQ(status.nMiddle, 0xEC);
    EXPECT_EQ(status.nLow, 0x57);
    // Code 3 covers both saws; bit 7 of 0xFF, the sign of the frequency word, makes this one index
    // 3 instead of 2.
    EXPECT_EQ(status.nWave, 3);
    EXPECT_EQ(status.nOffsetLevel, 0x80);
    EXPECT_EQ(status.nAmplitudeLevel, 0xC0);
    EXPECT_EQ(status.nFilter, 1);
    EXPECT_EQ(status.nMemory, 2);
    EXPECT_FALSE(status.bSerial);
}

TEST(StatusRecord, SerialExample) {
    // Offset comes before amplitude in the record. The unequal levels 0x00 and 0xFF would show up
    // a swap of the two.
    const Record record{0xD2, 0x06, 0x41, 0x00, 0x68, 0x00, 0xFF, 0x00, 0x07, 0x0A, 0xD3};
    ASSERT_TRUE(protocol::IsValidRecord(record));
    const protocol::SStatusRecord status = protocol::DecodeRecord(record);
    EXPECT_EQ(status.nWave, 6);
    EXPECT_EQ(status.nHigh, 0x41);
    EXPECT_EQ(status.nMiddle, 0x00);
    EXPECT_EQ(status.nLow, 0x68);
    EXPECT_EQ(status.nOffsetLevel, 0);
    EXPECT_EQ(status.nAmplitudeLevel, 255);
    EXPECT_EQ(status.nFilter, 0);
    EXPECT_EQ(status.nMemory, 7);
    EXPECT_TRUE(status.bSerial);
}

TEST(StatusRecord, FilterAndSlotAreMasked) {
    // 0xFE & 3 = 2 for the filter and 0x0F & 7 = 7 for the slot, so the decoded values stay within
    // their radio groups whatever the upper bits hold.
    const Record record{0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0x00, 0xFE, 0x0F, 0x0A, 0xD3};
    const protocol::SStatusRecord status = protocol::DecodeRecord(record);
    EXPECT_EQ(status.nFilter, 2);
    EXPECT_EQ(status.nMemory, 7);
}

TEST(StatusRecord, OnlyTheFramingBytesAreChecked) {
    Record record{};
    // The payload is nonsense on purpose: a record with good framing is accepted with any
    // contents, so range limits are left to decoding.
    record.fill(0xFF);
    record[0] = 0xD2;
    record[9] = 0x0A;
    record[10] = 0xD3;
    EXPECT_TRUE(protocol::IsValidRecord(record));
    for (const int at : {0, 9, 10}) {
        SCOPED_TRACE(at);
        Record spoilt = record;
        spoilt[static_cast<std::size_t>(at)] = 0x35;
        EXPECT_FALSE(protocol::IsValidRecord(spoilt));
    }
}

TEST(StatusRecord, WaveIndexFromCode) {
    struct SRow {
        std::uint8_t nCode;
        std::uint8_t nHigh;
        int nWave;
    };
    // The split by bit 7 applies to the whole code 3 only. 11 has the low bits 3 as well, but
    // gives index 3 even with byte 2 at 0x00. Codes 0 and 8, with low bits 0, fall back to index
    // 0.
    constexpr std::array<SRow, 12> kRows{{
        {1, 0xFF, 0},
        {2, 0xFF, 1},
        {3, 0x7F, 2},
        {3, 0x80, 3},
        {4, 0xFF, 4},
        {5, 0xFF, 5},
        {6, 0x80, 6},
        {7, 0x00, 7},
        {0, 0x00, 0},
        {8, 0x00, 0},
        {11, 0x00, 3},  // low three bits only, whatever byte 2 says
        {0xFF, 0x80, 7},
    }};
    for (const SRow& row : kRows) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(row.nCode));
        EXPECT_EQ(protocol::WaveIndexFromCode(row.nCode, row.nHigh), row.nWave);
    }
}

TEST(StatusRecord, SerialUnitFromCodeSixUp) {
    Record record{0xD2, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xD3};
    EXPECT_FALSE(protocol::DecodeRecord(record).bSerial);
    record[1] = 0x06;
    EXPECT_TRUE(protocol::DecodeRecord(record).bSerial);
    // The whole code is compared with 6, not its low three bits: 8 counts as serial here, although
    // WaveIndexFromCode gives index 0 for it.
    record[1] = 0x08;
    EXPECT_TRUE(protocol::DecodeRecord(record).bSerial);
}

TEST(Replies, AckIsOnlyD3) {
    EXPECT_TRUE(protocol::IsAck(0xD3));
    // 0xD2 and 0x0A are the record's other framing bytes, and neither may end a wait for an
    // acknowledgement.
    for (const std::uint8_t other : {0x35, 0xD2, 0x0A, 0x00}) {
        EXPECT_FALSE(protocol::IsAck(other)) << static_cast<int>(other);
    }
}

TEST(Replies, SlotReportIsADigitZeroToSeven) {
    struct SRow {
        std::uint8_t nByte;
        int nSlot;
    };
    // 0x2F and 0x38 are the neighbours of '0' and '7' and check both ends of the range. -1 means
    // no report, since 0 is a real slot.
    constexpr std::array<SRow, 7> kRows{{
        {0x30, 0},
        {0x33, 3},
        {0x37, 7},
        {0x38, -1},
        {0x2F, -1},
        {0x41, -1},
        {0xD3, -1},
    }};
    for (const SRow& row : kRows) {
        SCOPED_TRACE(static_cast<int>(row.nByte));
        EXPECT_EQ(protocol::SlotReport(row.nByte), row.nSlot);
    }
}

}  // namespace
