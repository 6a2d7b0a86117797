// SPDX-License-Identifier: MIT
#include "setups/setup.h"

#include <cstddef>

#include "protocol/frequency.h"

namespace setups {

namespace {

// Checks the parts of a setup: its numbers against fixed ranges and its name against the rules for
// one line of text. NameProblem makes the cheap tests first and then calls countCharacters, which
// validates and counts in one pass, giving either a length to hold against the limit or -1.
// Nothing here keeps state.
constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;
constexpr unsigned char kContinuationMask = 0xC0, kContinuation = 0x80;

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The number of characters of well-formed UTF-8, or -1. Overlong forms and surrogates are
// refused by the ranges of the second byte.
int countCharacters(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        // The length is tested before any following byte is read, so a sequence cut off by the end
        // of the text is refused without reading past it.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return -1;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & kContinuationMask) != kContinuation) return -1;
        }
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        // The second byte settles each case: E0 9F BF would be U+07FF in three bytes, ED A0 80 the
        // surrogate U+D800, and F4 90 80 80 would be U+110000, past the last code.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return -1;
        }
        if (length == 1 && (lead < kFirstPrintable || lead == kDelete)) return -1;
        // C1 controls, U+0080..U+009F
        if (lead == 0xC2 && second < 0xA0) return -1;
        i += static_cast<std::size_t>(length);
        ++count;
    }
    return count;
}

}  // namespace

bool operator==(const SSetup& a, const SSetup& b) {
    // The frequencies are compared exactly, without a tolerance, so a difference in the last bit
    // makes two setups unequal.
    return a.nWave == b.nWave && a.dFrequency == b.dFrequency &&
           a.nAmplitudeLevel == b.nAmplitudeLevel && a.nOffsetLevel == b.nOffsetLevel &&
           a.nFilter == b.nFilter;
}

bool IsValidSetup(const SSetup& setup) {
    constexpr int kWaveCount = 8, kFilterCount = 4;
    constexpr unsigned kMaxLevel = 255;
    // A frequency that is not a number fails both comparisons and so is refused. The levels are
    // unsigned and need only the upper bound.
    return setup.nWave >= 0 && setup.nWave < kWaveCount && setup.nFilter >= 0 &&
           setup.nFilter < kFilterCount && setup.nAmplitudeLevel <= kMaxLevel &&
           setup.nOffsetLevel <= kMaxLevel && setup.dFrequency >= frequency::kMinEditFrequency &&
           setup.dFrequency <= frequency::kMaxEditFrequency;
}

std::string NameProblem(const std::string& name) {
    if (name.empty()) return "a setup needs a name";
    // The setup text is trimmed around its values when read, so a name with blanks at its ends
    // would come back as a different name.
    if (name.front() == ' ' || name.back() == ' ') return "a name has no blanks at its ends";
    const int count = countCharacters(name);
    if (count < 0) return "a name is text of one line, without control characters";
    // The limit is in characters, not bytes: 200 characters can take up to 800 bytes.
    if (count > kMaxNameLength) {
        return "a name has at most " + std::to_string(kMaxNameLength) + " characters";
    }
    return {};
}

}  // namespace setups
