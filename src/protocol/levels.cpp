// SPDX-License-Identifier: MIT
#include "protocol/levels.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace levels {

namespace {

constexpr int kByteMask = 0xFF;
constexpr unsigned kMaxLevel = 255;
// The level step, 0.0189 of the label's unit, counted in ten-thousandths so that the label
// needs integer arithmetic only.
constexpr std::uint32_t kStepTenThousandths = 189;
constexpr std::uint32_t kPerUnit = 10000;     // ten-thousandths in one unit
constexpr std::uint32_t kPerHundredth = 100;  // ten-thousandths in the hundredth the label shows
constexpr std::uint32_t kDecimalBase = 10;

unsigned clampLevel(unsigned level) {
    return level > kMaxLevel ? kMaxLevel : level;
}

// Writes one character and keeps room for the terminator, whatever is asked.
void put(SLevelText& label, std::size_t& at, char character) {
    if (at + 1 >= label.text.size()) {
        return;
    }
    label.text[at] = character;
    ++at;
}

void putDigits(SLevelText& label, std::size_t& at, std::uint32_t number) {
    if (number >= kDecimalBase) {
        putDigits(label, at, number / kDecimalBase);
    }
    put(label, at, static_cast<char>('0' + (number % kDecimalBase)));
}

// level x 0.0189, truncated to hundredths.
SLevelText levelText(unsigned level, bool negative) {
    const std::uint32_t product = clampLevel(level) * kStepTenThousandths;
    const std::uint32_t whole = product / kPerUnit;
    const std::uint32_t hundredths = (product % kPerUnit) / kPerHundredth;
    SLevelText label;
    std::size_t at = 0;
    if (negative) {
        put(label, at, '-');
    }
    putDigits(label, at, whole);
    put(label, at, '.');
    putDigits(label, at, hundredths / kDecimalBase);
    putDigits(label, at, hundredths % kDecimalBase);
    return label;
}

// The label of a level in hundredths of a volt, without its sign.
std::int64_t labelHundredths(unsigned level) {
    return (clampLevel(level) * kStepTenThousandths) / kPerHundredth;
}

// Nearest in thousandths of a volt, so that a tie is a tie and not a rounding accident.
int nearestLevel(double magnitude) {
    constexpr double kThousandths = 1000.0;
    constexpr std::int64_t kThousandthsPerHundredth = 10;
    if (!(magnitude >= 0.0 && magnitude <= kMaxLevelVolts)) return -1;
    const std::int64_t target = std::llround(magnitude * kThousandths);
    int best = 0;
    std::int64_t bestDistance = target;
    for (unsigned level = 1; level <= kMaxLevel; ++level) {
        const std::int64_t distance =
            std::llabs((labelHundredths(level) * kThousandthsPerHundredth) - target);
        if (distance < bestDistance) {
            best = static_cast<int>(level);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

int NearestAmplitudeLevel(double volts) {
    return nearestLevel(volts);
}

int NearestOffsetLevel(double volts) {
    return nearestLevel(-volts);
}

std::uint8_t AmplitudeLevel(int sliderPos) {
    return static_cast<std::uint8_t>(~(sliderPos & kByteMask) & kByteMask);
}

int AmplitudePosition(unsigned level) {
    return kSliderMax - static_cast<int>(clampLevel(level));
}

std::uint8_t OffsetLevel(int sliderPos) {
    return static_cast<std::uint8_t>(sliderPos & kByteMask);
}

int OffsetPosition(unsigned level) {
    return static_cast<int>(clampLevel(level));
}

double AmplitudeVolts(unsigned level) {
    constexpr double kHundredthsPerVolt = 100.0;
    return static_cast<double>(labelHundredths(level)) / kHundredthsPerVolt;
}

// Level 0 is 0 V, not -0 V.
double OffsetVolts(unsigned level) {
    return level == 0 ? 0.0 : -AmplitudeVolts(level);
}

SLevelText AmplitudeText(unsigned level) {
    return levelText(level, false);
}

// Level 0 carries no sign: there is no negative zero on the label.
SLevelText OffsetText(unsigned level) {
    return levelText(level, level != 0);
}

}  // namespace levels
