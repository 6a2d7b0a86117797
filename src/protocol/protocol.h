// SPDX-License-Identifier: MIT
#pragma once

// Every byte exchanged with the generator: command encoders, the status record
// layout and the recognition of the short replies. No I/O here.

#include <array>
#include <cstdint>
#include <span>

namespace protocol {

inline constexpr std::uint8_t kStatusQuery = 0x3F, kAck = 0xD3, kRecordStart = 0xD2,
                              kRecordLf = 0x0A;
inline constexpr std::uint8_t kFrequencyCommand = 0x53, kFilterCommand = 0x46,
                              kAmplitudeCommand = 0x56, kOffsetCommand = 0x4F;
inline constexpr std::uint8_t kWaveSelectBase = 0x30, kMemorySelectBase = 0x70,
                              kMemorySaveBase = 0x60;
inline constexpr int kRecordLength = 11, kRecordBufferSize = 20;
inline constexpr int kWaveCount = 8, kFilterCount = 4, kSlotCount = 8;
inline constexpr int kFirstSerialWave = 6;  // wave index of "Serial"
inline constexpr int kSawInvertedWave = 3;  // "Saw inv.": negative tuning word
inline constexpr int kVideoWave = 5;        // "B/W Video"

// The generator's number for each waveform: the low bits of the wave select byte and byte 1 of
// the status record. Saw and Saw inv. share a code; the sign of the tuning word tells them apart.
enum EWaveCode : std::uint8_t {
    kSinusCode = 1,
    kTriangleCode = 2,
    kSawCode = 3,
    kSquareCode = 4,
    kVideoCode = 5,
    kSerialCode = 6,  // this and the next: the word carries the character and the bit period
    kSerialInvertedCode = 7,
};

// The bits of a select or save byte that carry the slot (0..7).
inline constexpr std::uint8_t kSlotMask = 0x07;

// The 24-bit word of the frequency command and the status record, two's complement: bit 23 is
// the sign (Saw inv. runs on a negative word). Serial waveforms carry the character in bits
// 23..16 above a 16-bit bit period instead.
inline constexpr std::uint32_t kWordMask = 0xFFFFFF;
inline constexpr std::uint32_t kWordSignBit = 0x800000;
inline constexpr std::uint32_t kWordModulus = 0x1000000;  // 2^24
inline constexpr std::uint32_t kBitPeriodMask = 0xFFFF;

// The word of its three bytes, high first.
std::uint32_t WordOf(std::uint8_t high, std::uint8_t middle, std::uint8_t low);
// The word as the signed number it stands for: -2^23..2^23-1.
std::int32_t SignedWord(std::uint32_t word);
// The size of the word without its sign.
std::uint32_t WordMagnitude(std::uint32_t word);

// A command as the bytes that go out in one write; at most five.
struct SCommand {
    std::array<std::uint8_t, 5> bytes{};
    int nCount = 0;

    // The bytes that go out; a count outside 0..5 gives what fits.
    std::span<const std::uint8_t> Bytes() const;
};

SCommand SingleByteCommand(std::uint8_t byte);

// 0..7, the radio order of the waveforms.
bool IsWaveIndex(int waveIndex);
// The generator's number 1..7 for a wave index; 0 for an index outside 0..7.
int WaveCode(int waveIndex);
// kWaveSelectBase | code ("1".."7"); callers check IsWaveIndex first.
std::uint8_t WaveSelectByte(int waveIndex);
// 'S', then bits 23..16, 15..8 and 7..0 of the word (arithmetic shifts).
SCommand FrequencyCommand(std::int32_t word);
// 'F', then the low byte of the index (a number, not a digit).
SCommand FilterCommand(int filterIndex);
SCommand AmplitudeCommand(std::uint8_t level);
SCommand OffsetCommand(std::uint8_t level);
// The wave code of a wave select byte ("1".."7"); 0 for any other byte.
int WaveCodeOfSelect(std::uint8_t byte);
// kMemorySelectBase | slot; only the low three bits of slot are used.
std::uint8_t MemorySelectByte(int slot);
// kMemorySaveBase | slot (low three bits), then the four store guard bytes.
SCommand MemorySaveCommand(int slot);
// Low 8 bits of the character above a 16-bit bit period.
std::int32_t SerialWord(int serialChar, std::uint16_t bitPeriod);

// Status record: bytes 0, 9, 10 checked; the rest taken as they come, masked.
bool IsValidRecord(std::span<const std::uint8_t, kRecordLength> record);

struct SStatusRecord {
    std::uint8_t nCode{}, nHigh{}, nMiddle{}, nLow{};  // bytes 1..4
    int nWave{};                                       // wave index from code + bit 7 of byte 2
    std::uint8_t nOffsetLevel{}, nAmplitudeLevel{};    // bytes 5, 6
    int nFilter{};                                     // byte 7 & 3
    int nMemory{};                                     // byte 8 & 7
    bool bSerial{};                                    // code > 5: unit "Bd"
};

SStatusRecord DecodeRecord(std::span<const std::uint8_t, kRecordLength> record);
int WaveIndexFromCode(std::uint8_t code, std::uint8_t high);

// Reply recognition on the last byte of a read.
bool IsAck(std::uint8_t lastByte);
// 0..7 for '0'..'7', else -1.
int SlotReport(std::uint8_t lastByte);

}  // namespace protocol
