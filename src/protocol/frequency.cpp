// SPDX-License-Identifier: MIT
#include "protocol/frequency.h"

#include <array>
#include <cmath>
#include <limits>

#include "protocol/protocol.h"

namespace frequency {

namespace {

// 2^63: the first magnitude that no longer fits a 64-bit integer.
constexpr double kTwoPow63 = 9223372036854775808.0;
// The generator's reference clock for each periodic waveform, in Hz: the tuning word counts
// 2^24-ths of it. 2857142.8 is the double nearest to that decimal.
constexpr double kSinusClock = 2222222.0;  // sinus and triangle
constexpr double kSawClock = 3333333.0;    // both saws
constexpr double kSquareClock = 2857142.8;
constexpr double kVideoClock = 2500000.0;
// Serial waveforms carry their bit period in microseconds.
constexpr double kMicrosPerSecond = 1000000.0;
// The smallest magnitude of a tuning word: a conversion that comes out lower is raised to it.
constexpr std::int32_t kMinWord = 2;

// Saw inv. converts with the negative clock, so its word comes out negative,
// but writes back with the positive one; the display drops the sign anyway.
struct SClock {
    double dConvert;
    double dWriteBack;
};
constexpr std::array<SClock, protocol::kFirstSerialWave> kClocks{{
    {kSinusClock, kSinusClock},
    {kSinusClock, kSinusClock},
    {kSawClock, kSawClock},
    {-kSawClock, kSawClock},
    {kSquareClock, kSquareClock},
    {kVideoClock, kVideoClock},
}};

// The box then shows the rate of the bit period that goes out, as a status record of the same
// state would decode it: 9600 typed is 104 us, shown as 9615.38.
SConversion convertSerial(double editValue, int serialChar) {
    double rate = editValue;
    // Written as a negated comparison so that NaN takes the lower limit too.
    if (!(rate >= kMinBitRate)) rate = kMinBitRate;
    if (rate > kMaxBitRate) rate = kClampedBitRate;
    // Within the limits the period lies between 8 and 50000 us: never 0, always 16 bits.
    const std::int32_t period = TruncateToWord(kMicrosPerSecond / rate);
    const auto bitPeriod =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(period) & protocol::kBitPeriodMask);
    const double sentRate = bitPeriod == 0 ? rate : kMicrosPerSecond / bitPeriod;
    return SConversion{protocol::SerialWord(serialChar, bitPeriod), RoundForDisplay(sentRate), 1};
}

SConversion convertPeriodic(int waveIndex, double editValue) {
    const SClock& clock = kClocks[static_cast<std::size_t>(waveIndex)];
    std::int32_t word = TruncateToWord((editValue / clock.dConvert) * kTwoPow24);
    if (waveIndex == protocol::kSawInvertedWave) {
        word = word > -kMinWord ? -kMinWord : word;
    } else {
        word = word < kMinWord ? kMinWord : word;
    }
    double value = static_cast<double>(word);
    if (waveIndex == protocol::kVideoWave) {
        value = kVideoFrequency;
    } else {
        value = (value * clock.dWriteBack) / kTwoPow24;
    }
    return SConversion{word, RoundForDisplay(value), 1};
}

// Five decimals up to 10, one fewer for each decade above, none above 100000.
double displayScale(double value) {
    constexpr std::array<double, 5> kThresholds{10.0, 100.0, 1000.0, 10000.0, 100000.0};
    constexpr double kFinestScale = 100000.0;
    constexpr double kDecade = 10.0;
    double scale = kFinestScale;
    for (const double threshold : kThresholds) {
        if (value > threshold) {
            scale /= kDecade;
        }
    }
    return scale;
}

double decodeValue(std::uint8_t code, std::uint32_t word) {
    const double value = static_cast<double>(word);
    switch (code) {
        case protocol::kSinusCode:
        case protocol::kTriangleCode:
            return (value * kSinusClock) / kTwoPow24;
        case protocol::kSawCode:
            return (value * kSawClock) / kTwoPow24;
        case protocol::kSquareCode:
            return (value * kSquareClock) / kTwoPow24;
        case protocol::kVideoCode:
            return kVideoFrequency;
        default:
            // A period of 0 means no rate at all; say so as infinity without dividing by zero.
            if (word == 0) {
                return std::numeric_limits<double>::infinity();
            }
            return kMicrosPerSecond / value;
    }
}

}  // namespace

std::int32_t TruncateToWord(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kTwoPow63) {
        return 0;
    }
    const auto wide = static_cast<std::int64_t>(value);
    // Modular conversions, defined since C++20: keeps the low 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

SConversion Convert(int waveIndex, double editValue, int serialChar) {
    if (!protocol::IsWaveIndex(waveIndex)) {
        return SConversion{0, editValue, 0};
    }
    if (waveIndex >= protocol::kFirstSerialWave) {
        return convertSerial(editValue, serialChar);
    }
    return convertPeriodic(waveIndex, editValue);
}

double ValueForWave(int waveIndex, double value) {
    return waveIndex == protocol::kVideoWave ? kVideoFrequency : value;
}

double ShownAfterWaveSelect(int waveIndex, double convertedValue) {
    return waveIndex >= protocol::kFirstSerialWave ? RoundForDisplay(convertedValue)
                                                   : convertedValue;
}

double RoundForDisplay(double value) {
    if (value < 0.0) {
        value = -value;
    }
    const double scale = displayScale(value);
    constexpr double kHalf = 0.5;
    return std::floor((value * scale) + kHalf) / scale;
}

SDecoded Decode(std::uint8_t code, std::uint8_t high, std::uint8_t middle, std::uint8_t low) {
    SDecoded decoded{0.0, 0.0, false, 0};
    std::uint32_t word = protocol::WordOf(high, middle, low);
    if (code >= protocol::kSerialCode) {
        decoded.bSetsSerialChar = true;
        decoded.nSerialChar = high;
        word &= protocol::kBitPeriodMask;
    }
    decoded.dFrequency = decodeValue(code, protocol::WordMagnitude(word));
    decoded.dEditFrequency = RoundForDisplay(decoded.dFrequency);
    return decoded;
}

}  // namespace frequency
