// SPDX-License-Identifier: MIT
#include "sim/command_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/command_framer.h"

namespace {

// Puts a command into words: its bytes in hexadecimal, two spaces, then what they mean. The first
// byte picks the reading in meaning(), and the frequency and save commands have helpers of their
// own. A frequency command's three bytes are read differently for serial and periodic waves, so
// the caller must pass the wave code that applies to it. Empty commands are turned away at the
// entry, since the helpers call front() unchecked.
constexpr double kWordSteps = 16777216.0;  // 2^24: the tuning word counts these of the clock
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr std::size_t kLineSize = 160;
// The device's reference clock for each periodic wave, in Hz, known here independently of the
// panel's like the rest of the wire.
constexpr double kSineClock = 2222222.0;  // also the triangle's
constexpr double kSawClock = 3333333.0;
constexpr double kSquareClock = 2857142.8;
constexpr double kVideoClock = 2500000.0;

// Reference clocks of the periodic waves, by wave code.
double referenceClock(int waveCode) {
    switch (waveCode) {
        case kWaveSine:
        case kWaveTriangle:
            return kSineClock;
        case kWaveSaw:
            return kSawClock;
        case kWaveSquare:
            return kSquareClock;
        case kWaveVideo:
            return kVideoClock;
        default:
            // A code without a clock makes the frequency print as 0 Hz.
            return 0.0;
    }
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Exactly enough for a space, two digits and the terminating zero.
    char part[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(part, sizeof part, text.empty() ? "%02X" : " %02X", byte);
        text += part;
    }
    return text;
}

// The arguments must match the pattern's conversions in number and type, as with printf itself.
template <typename... Args>
std::string formatLine(const char* pattern, Args... args) {
    char line[kLineSize];
    const int n = std::snprintf(line, sizeof line, pattern, args...);
    if (n <= 0) return {};
    // snprintf returns the length the full text would have had, so a longer line is cut to the 159
    // characters that were stored.
    return std::string(line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
}

std::string describeWord(std::span<const std::uint8_t> command, int waveCode) {
    // Keeps the reads of bytes 1 to 3 below within the command.
    if (command.size() != 1 + kWordLength) return "frequency (short)";
    SGeneratorSetting word;
    word.nWordHigh = command[1];
    word.nWordMiddle = command[2];
    word.nWordLow = command[3];
    if (waveCode >= kFirstSerialWaveCode) {
        const int period = BitPeriod(word);
        // A zero period would divide by zero and is shown as 0 Bd; a period of 52 us gives 19230.8
        // Bd.
        const double rate = period == 0 ? 0.0 : kMicrosecondsPerSecond / period;
        return formatLine("frequency: serial char 0x%02X, bit period %d us (%.6g Bd)",
                          word.nWordHigh, period, rate);
    }
    const std::int32_t tuning = TuningWord(word);
    // The tuning word is signed and its size alone gives the frequency: 7550 or -7550 on the sine
    // is 7550 * 2222222 / 2^24, about 1000.03 Hz.
    const double hertz = std::abs(tuning) * referenceClock(waveCode) / kWordSteps;
    return formatLine("frequency: tuning word %d (%.6g Hz on wave %d)", static_cast<int>(tuning),
                      hertz, waveCode);
}

std::string describeSave(std::span<const std::uint8_t> command, const GuardBytes& guard) {
    const auto given = command.subspan(std::min<std::size_t>(1, command.size()));
    // Giving both ends compares the lengths too, so a guard cut short does not match.
    const bool bMatch = std::equal(given.begin(), given.end(), guard.begin(), guard.end());
    return formatLine("memory save: slot %d%s", command.front() & kSlotMask,
                      bMatch ? "" : " refused, wrong guard");
}

std::string meaning(std::span<const std::uint8_t> command, int waveCode, const GuardBytes& guard) {
    const std::uint8_t first = command.front();
    // A command of one byte has no parameter; zero stands in for it.
    const int parameter = command.size() > 1 ? command[1] : 0;
    if (first == kStatusQuery) return "status query";
    // Kinds that cover a range of first bytes are tested before the switch, which handles single
    // values.
    if (IsWaveSelect(first)) return formatLine("wave select: code %d", first - kWaveSelectBase);
    if (IsMemorySelect(first)) return formatLine("memory select: slot %d", first & kSlotMask);
    if (IsMemorySave(first)) return describeSave(command, guard);
    switch (first) {
        case kFrequencyCommand:
            return describeWord(command, waveCode);
        case kFilterCommand:
            return formatLine("filter %d", parameter & kFilterMask);
        case kAmplitudeCommand:
            return formatLine("amplitude level %d", parameter);
        case kOffsetCommand:
            return formatLine("offset level %d", parameter);
        default:
            return "unknown";
    }
}

}  // namespace

std::string DescribeCommand(std::span<const std::uint8_t> command, int waveCode,
                            const GuardBytes& guard) {
    if (command.empty()) return {};
    return hexBytes(command) + "  " + meaning(command, waveCode, guard);
}
