// SPDX-License-Identifier: MIT
#include "sim/generator_setting.h"

namespace {

constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::uint32_t kWordMask = 0xFFFFFF;
constexpr std::uint32_t kBitPeriodMask = 0xFFFF;
constexpr std::uint32_t kWordSignBit = 0x800000;
constexpr std::int32_t kWordRange = 0x1000000;  // 2^24
constexpr int kHighShift = 16;
constexpr int kMiddleShift = 8;

// Each byte is widened before the shift: 0x00, 0x1D, 0x7D give 0x001D7D, or 7549.
std::uint32_t packedWord(const SGeneratorSetting& setting) {
    return (std::uint32_t{setting.nWordHigh} << kHighShift) |
           (std::uint32_t{setting.nWordMiddle} << kMiddleShift) | setting.nWordLow;
}

// The inverse of packedWord; bits above the lowest 24 are dropped.
void setPackedWord(SGeneratorSetting& setting, std::uint32_t word) {
    setting.nWordHigh = static_cast<std::uint8_t>((word >> kHighShift) & kByteMask);
    setting.nWordMiddle = static_cast<std::uint8_t>((word >> kMiddleShift) & kByteMask);
    setting.nWordLow = static_cast<std::uint8_t>(word & kByteMask);
}

SGeneratorSetting makeSetting(int wave, std::uint32_t word, int offset, int amplitude, int filter) {
    SGeneratorSetting setting;
    setting.nWave = wave;
    setPackedWord(setting, word);
    // The mask wraps and does not clamp: 256 would become 0, not 255.
    setting.nOffset = static_cast<std::uint8_t>(offset & kMaxLevel);
    setting.nAmplitude = static_cast<std::uint8_t>(amplitude & kMaxLevel);
    setting.nFilter = filter;
    return setting;
}

}  // namespace

// The word, offset and amplitude need no test, since every value their bytes can hold is allowed.
bool IsValidSetting(const SGeneratorSetting& setting) {
    return setting.nWave >= kMinWaveCode && setting.nWave <= kMaxWaveCode && setting.nFilter >= 0 &&
           setting.nFilter < kFilterCount;
}

std::int32_t TuningWord(const SGeneratorSetting& setting) {
    const std::uint32_t word = packedWord(setting);
    const auto magnitude = static_cast<std::int32_t>(word);
    // With bit 23 set, the word stands for itself minus 2^24: 0xFFD8AE is 16767150, which gives
    // -10066, the inverted saw among the factory slots.
    return (word & kWordSignBit) != 0 ? magnitude - kWordRange : magnitude;
}

void SetTuningWord(SGeneratorSetting& setting, std::int32_t word) {
    // Going through unsigned keeps the two's-complement bits: -10066 becomes 0xFFFFD8AE and is cut
    // to 0xFFD8AE. TuningWord gives back the same number from -8388608 to 8388607; values outside
    // wrap.
    setPackedWord(setting, static_cast<std::uint32_t>(word) & kWordMask);
}

int BitPeriod(const SGeneratorSetting& setting) {
    return static_cast<int>(packedWord(setting) & kBitPeriodMask);
}

// Replaces the lower two bytes and keeps the high one, the serial character. A period of 65536
// wraps to 0.
void SetBitPeriod(SGeneratorSetting& setting, int bitPeriod) {
    const auto period = static_cast<std::uint32_t>(bitPeriod) & kBitPeriodMask;
    setPackedWord(setting, (std::uint32_t{setting.nWordHigh} << kHighShift) | period);
}

std::array<SGeneratorSetting, kSlotCount> FactorySlots() {
    // Words as the panel would compute them: 1000 Hz sine, 500 Hz triangle, 50 Hz saw,
    // 2000 Hz inverted saw, 10 kHz square, video, "A" at 9600 Bd, "U" at 115200 Bd.
    return {{
        makeSetting(kWaveSine, 0x001D7D, 0, 53, 0),
        makeSetting(kWaveTriangle, 0x000EBE, 10, 106, 1),
        makeSetting(kWaveSaw, 0x0000FB, 20, 127, 2),
        makeSetting(kWaveSaw, 0xFFD8AE, 0, 160, 0),
        makeSetting(kWaveSquare, 0x00E560, 64, 200, 1),
        makeSetting(kWaveVideo, 0x001A36, 0, 255, 0),
        makeSetting(kWaveSerial, 0x410068, 100, 180, 3),
        makeSetting(kWaveSerialInverted, 0x550008, 30, 90, 2),
    }};
}
