// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

// One setting of the generator: what a memory slot holds and what the output runs with.

// The wave codes as the device numbers them; defined here again on purpose, like the rest of the
// wire (see wire_bytes.h).
inline constexpr int kWaveSine = 1;
inline constexpr int kWaveTriangle = 2;
inline constexpr int kWaveSaw = 3;  // both saws: the sign of the tuning word tells them apart
inline constexpr int kWaveSquare = 4;
inline constexpr int kWaveVideo = 5;
inline constexpr int kWaveSerial = 6;
inline constexpr int kWaveSerialInverted = 7;
inline constexpr int kMinWaveCode = kWaveSine;
inline constexpr int kMaxWaveCode = kWaveSerialInverted;
inline constexpr int kFirstSerialWaveCode = kWaveSerial;
inline constexpr int kFilterCount = 4;
inline constexpr int kSlotCount = 8;
inline constexpr int kMaxLevel = 255;

struct SGeneratorSetting {
    int nWave = kMinWaveCode;  // wave code 1..7
    // The three bytes of the last frequency command, most significant first: a 24-bit tuning
    // word, or for the serial waves the serial character and the bit period (high byte first).
    std::uint8_t nWordHigh = 0;
    std::uint8_t nWordMiddle = 0;
    std::uint8_t nWordLow = 0;
    std::uint8_t nOffset = 0;
    std::uint8_t nAmplitude = 0;
    int nFilter = 0;  // 0..3

    bool operator==(const SGeneratorSetting&) const = default;
};

// A setting the generator can hold: wave code and filter within their ranges.
bool IsValidSetting(const SGeneratorSetting& setting);

// The word as a signed 24-bit two's-complement tuning word.
std::int32_t TuningWord(const SGeneratorSetting& setting);
// Stores a tuning word in the three word bytes (its low 24 bits).
void SetTuningWord(SGeneratorSetting& setting, std::int32_t word);
// The low 16 bits of the word: the bit period of the serial waves, in microseconds.
int BitPeriod(const SGeneratorSetting& setting);
void SetBitPeriod(SGeneratorSetting& setting, int bitPeriod);

// What the eight slots hold when the generator leaves the factory: a different wave in each, so
// that selecting a slot visibly changes the panel.
std::array<SGeneratorSetting, kSlotCount> FactorySlots();
