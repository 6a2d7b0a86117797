// SPDX-License-Identifier: MIT
#pragma once

// Frequency and bit-rate arithmetic between the edit box and the word of the
// frequency command, in both directions. Plain values in, plain values out.

#include <cstdint>

namespace frequency {

// The tuning word counts 2^24-ths of the waveform's reference clock.
inline constexpr double kTwoPow24 = 16777216.0;
// B/W Video runs at the line frequency of the video signal, whatever its word says, in Hz.
inline constexpr double kVideoFrequency = 15625.0;
// Bit rates the serial waveforms accept, in Bd; a rate above the maximum becomes the clamped one.
inline constexpr double kMinBitRate = 20.0, kMaxBitRate = 116000.0, kClampedBitRate = 115200.0;
// What the frequency box accepts, in Hz or Bd.
inline constexpr double kMinEditFrequency = 0.2, kMaxEditFrequency = 150000.0;

// Truncation toward zero without UB: inf, NaN or |v| >= 2^63 give 0; otherwise the low 32 bits
// of the 64-bit truncation, as a signed value.
std::int32_t TruncateToWord(double value);

// The conversion SendFrequency performs, on plain values. waveIndex must be 0..7; for any other
// index nothing is converted: word 0, the edit value unchanged, no refresh.
struct SConversion {
    std::int32_t nWord;  // what the frequency command carries (bits 23..0 are sent)
    double dValue;       // new m_dEditFrequency
    int nRefreshes;      // how many UpdateData(FALSE) SendFrequency makes before sending:
                         // 1 for every waveform, 0 when nothing was converted
};
SConversion Convert(int waveIndex, double editValue, int serialChar);

// The value a waveform is set to: B/W Video runs at its one fixed frequency, every other
// waveform at the value asked for.
double ValueForWave(int waveIndex, double value);
// What the box shows after a waveform was chosen and its frequency converted: the converted
// value, rounded as every shown value is (Convert has rounded it already).
double ShownAfterWaveSelect(int waveIndex, double convertedValue);

// abs, then floor(v*scale+0.5)/scale by decade; infinity stays infinity.
double RoundForDisplay(double value);

// What a status record's code and word bytes mean for the panel.
struct SDecoded {
    double dFrequency;      // unrounded: the new m_dFrequency
    double dEditFrequency;  // rounded for display
    bool bSetsSerialChar;   // serial waveforms carry the character in the high byte
    int nSerialChar;
};
SDecoded Decode(std::uint8_t code, std::uint8_t high, std::uint8_t middle, std::uint8_t low);

}  // namespace frequency
