// SPDX-License-Identifier: MIT
#pragma once

// Amplitude and offset: slider position, level byte and label text in both
// directions. Level texts use integer arithmetic only.

#include <array>
#include <cstdint>

namespace levels {

inline constexpr int kSliderMax = 255;

// ~(pos & 0xFF) & 0xFF: the top of the slider is the largest amplitude.
std::uint8_t AmplitudeLevel(int sliderPos);
// 255 - level; a level above 255 counts as 255.
int AmplitudePosition(unsigned level);
// pos & 0xFF
std::uint8_t OffsetLevel(int sliderPos);
// level; a level above 255 counts as 255.
int OffsetPosition(unsigned level);

// Label texts without allocation: "0.00".."4.81" and "0.00", "-0.01".."-4.81".
// A level above 255 counts as 255.
struct SLevelText {
    std::array<char, 8> text{};
    const char* c_str() const { return text.data(); }
};
SLevelText AmplitudeText(unsigned level);
SLevelText OffsetText(unsigned level);

// The value that the label shows, in volts: 0..4.81 peak to peak and 0..-4.81 offset.
double AmplitudeVolts(unsigned level);
double OffsetVolts(unsigned level);

// The level whose label text is nearest a value in volts, a tie taking the lower level: 0..4.81
// for the amplitude, -4.81..0 for the offset; -1 for a value outside that range.
inline constexpr double kMaxLevelVolts = 4.81;
int NearestAmplitudeLevel(double volts);
int NearestOffsetLevel(double volts);

}  // namespace levels
