// SPDX-License-Identifier: MIT
#include "protocol/protocol.h"

#include "protocol/store_guard.h"

namespace protocol {

namespace {

// Builds the byte sequences for the generator and takes apart the bytes that come back, keeping no
// state between calls. Commands are filled through append in the order in which they go out. A
// received record belongs in IsValidRecord before DecodeRecord, which does not repeat that check
// and leaves the wave index to WaveIndexFromCode. Frequency words travel as three bytes, high
// first, and WordOf joins such bytes again.
constexpr int kByteMask = 0xFF;
// The bits of a byte that carry a filter (0..3) and a wave code (1..7).
constexpr int kFilterMask = 0x03;
constexpr int kWaveCodeMask = 0x07;
// Bit 7 of the high word byte: the sign of a negative tuning word, so Saw inv.
constexpr std::uint8_t kSawInvertedBit = 0x80;
constexpr int kSawWave = 2;  // wave index of "Saw"
// A serial word holds the character in bits 23..16 above the bit period.
constexpr int kSerialCharShift = 16;
// Where the high and middle bytes of a word sit.
constexpr int kHighShift = 16, kMiddleShift = 8;
// Slot reports are the digits '0'..'7'.
constexpr std::uint8_t kSlotReportFirst = 0x30;
constexpr std::uint8_t kSlotReportLast = 0x37;

// Record byte positions.
constexpr int kAtStart = 0, kAtCode = 1, kAtHigh = 2, kAtMiddle = 3, kAtLow = 4;
constexpr int kAtOffset = 5, kAtAmplitude = 6, kAtFilter = 7, kAtMemory = 8;
// kAtEnd has to stay kRecordLength - 1, as the end byte is the last of the 11.
constexpr int kAtLf = 9, kAtEnd = 10;

std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(value & kByteMask);
}

// Appends one byte; a full command keeps what it has rather than overrun.
void append(SCommand& command, std::uint8_t byte) {
    const auto index = static_cast<std::size_t>(command.nCount);
    if (command.nCount < 0 || index >= command.bytes.size()) {
        return;
    }
    command.bytes[index] = byte;
    ++command.nCount;
}

SCommand twoByteCommand(std::uint8_t first, std::uint8_t second) {
    SCommand command;
    append(command, first);
    append(command, second);
    return command;
}

}  // namespace

std::uint32_t WordOf(std::uint8_t high, std::uint8_t middle, std::uint8_t low) {
    return (static_cast<std::uint32_t>(high) << kHighShift) |
           (static_cast<std::uint32_t>(middle) << kMiddleShift) | low;
}

// Bits above 23 are dropped first, so 0xFFFFFF becomes 16777215 - 16777216 = -1 and 0x800000
// becomes -8388608.
std::int32_t SignedWord(std::uint32_t word) {
    word &= kWordMask;
    const auto value = static_cast<std::int32_t>(word);
    return (word & kWordSignBit) != 0 ? value - static_cast<std::int32_t>(kWordModulus) : value;
}

// Unlike SignedWord this does not mask, so the word must already fit in 24 bits. 0xFFFFFF gives 1,
// and 0x800000 gives 0x800000.
std::uint32_t WordMagnitude(std::uint32_t word) {
    return (word & kWordSignBit) != 0 ? kWordModulus - word : word;
}

std::span<const std::uint8_t> SCommand::Bytes() const {
    // A negative count is caught before the cast, which would turn it into a huge size and so
    // expose the whole array.
    const std::size_t nSize = nCount < 0 ? 0 : static_cast<std::size_t>(nCount);
    return std::span<const std::uint8_t>(bytes.data(), nSize < bytes.size() ? nSize : bytes.size());
}

SCommand SingleByteCommand(std::uint8_t byte) {
    SCommand command;
    append(command, byte);
    return command;
}

bool IsWaveIndex(int waveIndex) {
    return waveIndex >= 0 && waveIndex < kWaveCount;
}

// Indexes 0..2 move up by one and 3..7 are already their own codes, so 2 and 3 both give 3.
int WaveCode(int waveIndex) {
    if (!IsWaveIndex(waveIndex)) {
        return 0;
    }
    // Saw and Saw inv. share code 3; the sign of the tuning word tells them apart.
    return waveIndex < kSawInvertedWave ? waveIndex + 1 : waveIndex;
}

std::uint8_t WaveSelectByte(int waveIndex) {
    return static_cast<std::uint8_t>(kWaveSelectBase | WaveCode(waveIndex));
}

// Masking each shifted part keeps the two's complement pattern: -2 goes out as 0xFF 0xFF 0xFE
// after the command byte. Bits above 23 are not sent.
SCommand FrequencyCommand(std::int32_t word) {
    SCommand command;
    append(command, kFrequencyCommand);
    append(command, lowByte(word >> kHighShift));
    append(command, lowByte(word >> kMiddleShift));
    append(command, lowByte(word));
    return command;
}

SCommand FilterCommand(int filterIndex) {
    return twoByteCommand(kFilterCommand, lowByte(filterIndex));
}

SCommand AmplitudeCommand(std::uint8_t level) {
    return twoByteCommand(kAmplitudeCommand, level);
}

SCommand OffsetCommand(std::uint8_t level) {
    return twoByteCommand(kOffsetCommand, level);
}

int WaveCodeOfSelect(std::uint8_t byte) {
    // The subtraction is done in int, so a byte below the base goes negative instead of wrapping:
    // 0x2F gives -1 and 0x38 gives 8, both refused below.
    const int code = byte - kWaveSelectBase;
    return code >= kSinusCode && code <= kSerialInvertedCode ? code : 0;
}

std::uint8_t MemorySelectByte(int slot) {
    // A slot outside 0..7 wraps rather than spilling into the base bits: 9 gives 0x71.
    return static_cast<std::uint8_t>(kMemorySelectBase | (slot & kSlotMask));
}

SCommand MemorySaveCommand(int slot) {
    SCommand command;
    append(command, static_cast<std::uint8_t>(kMemorySaveBase | (slot & kSlotMask)));
    // With the first byte, four guard bytes fill the command's five places exactly; append would
    // silently drop any more.
    for (const std::uint8_t guardByte : kStoreGuard) {
        append(command, guardByte);
    }
    return command;
}

// Character 0x41 with period 0x0010 gives 0x410010. A character from 0x80 up sets bit 23, yet the
// result stays positive here.
std::int32_t SerialWord(int serialChar, std::uint16_t bitPeriod) {
    return ((serialChar & kByteMask) << kSerialCharShift) | bitPeriod;
}

bool IsValidRecord(std::span<const std::uint8_t, kRecordLength> record) {
    return record[kAtStart] == kRecordStart && record[kAtLf] == kRecordLf && record[kAtEnd] == kAck;
}

SStatusRecord DecodeRecord(std::span<const std::uint8_t, kRecordLength> record) {
    SStatusRecord status;
    status.nCode = record[kAtCode];
    status.nHigh = record[kAtHigh];
    status.nMiddle = record[kAtMiddle];
    status.nLow = record[kAtLow];
    status.nWave = WaveIndexFromCode(status.nCode, status.nHigh);
    status.nOffsetLevel = record[kAtOffset];
    status.nAmplitudeLevel = record[kAtAmplitude];
    status.nFilter = record[kAtFilter] & kFilterMask;
    status.nMemory = record[kAtMemory] & kSlotMask;
    status.bSerial = status.nCode >= kSerialCode;
    return status;
}

// The high byte counts for the saw code alone, because in a serial word its top bit belongs to the
// character.
int WaveIndexFromCode(std::uint8_t code, std::uint8_t high) {
    if (code == kSawCode) {
        return (high & kSawInvertedBit) != 0 ? kSawInvertedWave : kSawWave;
    }
    if (code == kSinusCode || code == kTriangleCode) {
        return code - kSinusCode;
    }
    // Codes 4..7 equal their wave index. The mask keeps any other code within 0..7 too: 9 gives 1.
    return code & kWaveCodeMask;
}

// A valid record ends in this same byte, so the test alone does not tell a short reply from the
// end of a record.
bool IsAck(std::uint8_t lastByte) {
    return lastByte == kAck;
}

int SlotReport(std::uint8_t lastByte) {
    if (lastByte < kSlotReportFirst || lastByte > kSlotReportLast) {
        // Slot 0 is a real report, so a negative value has to stand for none.
        return -1;
    }
    return lastByte - kSlotReportFirst;
}

}  // namespace protocol
