// SPDX-License-Identifier: MIT
#include "generator/knob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/number_text.h"
#include "protocol/frequency.h"
#include "protocol/protocol.h"

namespace knob {

namespace {

constexpr int kMaxDigits = 15;  // so that every value and step fits 64 bits with room to spare
constexpr std::int64_t kTen = 10;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain number within a text: where its digits are, where its point is.
struct SPlain {
    std::size_t nBegin = 0, nEnd = 0;  // the number without the blanks around it
    std::size_t nPoint = 0;            // index of the point, or nEnd without one
    std::int64_t nMantissa = 0;        // all digits as one integer
    int nFraction = 0;                 // digits after the point
};

bool parsePlain(std::string_view text, SPlain& p) {
    p.nBegin = text.find_first_not_of(' ');
    if (p.nBegin == std::string_view::npos) return false;
    p.nEnd = text.find_last_not_of(' ') + 1;
    p.nPoint = p.nEnd;
    int nDigits = 0;
    for (std::size_t i = p.nBegin; i < p.nEnd; ++i) {
        const char c = text[i];
        if (c == '.' && p.nPoint == p.nEnd) {
            p.nPoint = i;
            continue;
        }
        if (!isDigit(c) || ++nDigits > kMaxDigits) return false;
        p.nMantissa = p.nMantissa * kTen + (c - '0');
        if (p.nPoint != p.nEnd) ++p.nFraction;
    }
    return nDigits > 0;
}

int powerAt(const SPlain& p, std::size_t i) {
    return i < p.nPoint ? static_cast<int>(p.nPoint - 1 - i) : -static_cast<int>(i - p.nPoint);
}

int caretPower(std::string_view text, const SPlain& p, int nCaret) {
    const std::size_t nLeft = static_cast<std::size_t>(
        std::clamp<int>(nCaret, 0, static_cast<int>(std::min<std::size_t>(text.size(), p.nEnd))));
    for (std::size_t i = nLeft; i > p.nBegin; --i) {
        if (isDigit(text[i - 1])) return powerAt(p, i - 1);
    }
    for (std::size_t i = p.nBegin; i < p.nEnd; ++i) {
        if (isDigit(text[i])) return powerAt(p, i);
    }
    return 0;
}

std::int64_t powerOfTen(int n) {
    std::int64_t v = 1;
    for (int i = 0; i < n && i < 2 * kMaxDigits; ++i) v *= kTen;
    return v;
}

std::string format(std::int64_t nMantissa, int nFraction) {
    std::string digits = std::to_string(nMantissa);
    const std::size_t nWanted = static_cast<std::size_t>(nFraction) + 1;
    if (digits.size() < nWanted) digits.insert(0, nWanted - digits.size(), '0');
    if (nFraction > 0) digits.insert(digits.size() - static_cast<std::size_t>(nFraction), ".");
    return digits;
}

// The values of a waveform as rungs of a ladder, a higher rung a higher value: the tuning word
// on the periodic waveforms, the negated bit period on the serial ones.
constexpr std::int64_t kMaxWord = 0x7FFFFF;     // the word's sign bit is bit 23
constexpr std::int64_t kMaxBitPeriod = 0xFFFF;  // 16 bits, in microseconds
constexpr std::uint32_t kByteMask = 0xFF;
constexpr int kMiddleShift = 8, kHighShift = 16;
// A word spans a tenth of a hertz or more, so a digit or two name it; nine bound the search.
constexpr int kMaxFraction = 9;
// Below 2^53 a double holds every integer exactly.
constexpr double kExactIntegers = 9007199254740992.0;

bool isSerial(const SWave& wave) {
    return wave.nWaveIndex >= protocol::kFirstSerialWave;
}

// The rung that Set sends for value.
std::int64_t rungOf(const SWave& wave, double value) {
    const std::int32_t nWord = frequency::Convert(wave.nWaveIndex, value, wave.nSerialChar).nWord;
    if (isSerial(wave)) {
        return -static_cast<std::int64_t>(static_cast<std::uint32_t>(nWord) & kMaxBitPeriod);
    }
    return std::abs(static_cast<std::int64_t>(nWord));
}

// The exact value of a rung, as a status record of it decodes; NaN for no rung of the wave.
double valueOf(const SWave& wave, std::int64_t nRung) {
    const std::int64_t nWord = isSerial(wave) ? -nRung : nRung;
    if (nWord < 1 || nWord > (isSerial(wave) ? kMaxBitPeriod : kMaxWord)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const auto word = static_cast<std::uint32_t>(nWord);
    return frequency::Decode(static_cast<std::uint8_t>(protocol::WaveCode(wave.nWaveIndex)),
                             static_cast<std::uint8_t>((word >> kHighShift) & kByteMask),
                             static_cast<std::uint8_t>((word >> kMiddleShift) & kByteMask),
                             static_cast<std::uint8_t>(word & kByteMask))
        .dFrequency;
}

// The nearest rung to a value; Set truncates, so it is the one Set sends or a neighbour.
std::int64_t nearestRung(const SWave& wave, double value) {
    const std::int64_t nSent = rungOf(wave, value);
    std::int64_t nBest = nSent;
    double dBest = std::numeric_limits<double>::infinity();
    for (std::int64_t nRung = nSent - 1; nRung <= nSent + 1; ++nRung) {
        const double dDistance = std::fabs(valueOf(wave, nRung) - value);
        if (dDistance < dBest) {
            dBest = dDistance;
            nBest = nRung;
        }
    }
    return nBest;
}

// The rung a text names: the one the box showed it for, which Set may send a little lower
// as the shown value is rounded, and otherwise the one Set sends.
std::int64_t namedRung(const SWave& wave, double value) {
    // Above 100 kHz the box shows whole hertz, which span up to four words.
    constexpr std::int64_t kShownSpread = 4;
    const std::int64_t nSent = rungOf(wave, value);
    for (std::int64_t nOff = 0; nOff <= kShownSpread; ++nOff) {
        for (const std::int64_t nRung : {nSent + nOff, nSent - nOff}) {
            if (frequency::RoundForDisplay(valueOf(wave, nRung)) == value) return nRung;
        }
    }
    return nSent;
}

// The shortest text with at least nFraction fraction digits that Set sends as nRung, within
// the bounds; "" when there is none.
std::string textFor(const SWave& wave, std::int64_t nRung, int nFraction, double dMin,
                    double dMax) {
    const double dValue = valueOf(wave, nRung);
    for (int n = std::max(nFraction, 0); n <= std::max(nFraction, kMaxFraction); ++n) {
        const double dScaled = dValue * static_cast<double>(powerOfTen(n));
        if (!(dScaled >= 0.0 && dScaled < kExactIntegers)) return {};
        for (const double dMantissa :
             {std::round(dScaled), std::ceil(dScaled), std::floor(dScaled)}) {
            const auto nMantissa = static_cast<std::int64_t>(dMantissa);
            if (std::to_string(nMantissa).size() > static_cast<std::size_t>(kMaxDigits)) return {};
            const std::string text = format(nMantissa, n);
            double dParsed = 0.0;
            if (ParseDouble(text, dParsed) && dParsed >= dMin && dParsed <= dMax &&
                rungOf(wave, dParsed) == nRung) {
                return text;
            }
        }
    }
    return {};
}

// The rung a turn of nTurn units of the digit of power nPower reaches from the value of a
// text, or kNoRung when there is none beyond in that direction.
constexpr std::int64_t kNoRung = std::numeric_limits<std::int64_t>::min();

std::int64_t turnedRung(const SWave& wave, double dOld, int nTurn, int nPower, double dMin,
                        double dMax) {
    // The words Set can send within the bounds: the serial rates stop short of them.
    const std::int64_t nLowest = rungOf(wave, dMin), nHighest = rungOf(wave, dMax);
    const double dLowest = valueOf(wave, nLowest), dHighest = valueOf(wave, nHighest);
    if (!(dLowest <= dHighest)) return kNoRung;
    // A typed value beyond the box's range names no word: a turn back into it reaches its end.
    if (dOld > dMax) return nTurn < 0 ? nHighest : kNoRung;
    if (dOld < dMin) return nTurn > 0 ? nLowest : kNoRung;
    // From the exact value of the word, not from the text, so that a turn back comes back.
    const std::int64_t nFrom = namedRung(wave, dOld);
    const double dStep = nTurn * std::pow(10.0, nPower);
    std::int64_t nTo =
        nearestRung(wave, std::clamp(valueOf(wave, nFrom) + dStep, dLowest, dHighest));
    nTo = nTurn > 0 ? std::max(nTo, nFrom + 1) : std::min(nTo, nFrom - 1);
    return nTo < nLowest || nTo > nHighest ? kNoRung : nTo;
}

}  // namespace

SStep Step(std::string_view text, int nCaret, int nSteps, double dMin, double dMax) {
    SPlain p;
    if (!parsePlain(text, p)) return SStep{false, std::string(text), 0};
    const int nPower = caretPower(text, p, nCaret);
    double dOld = 0.0;
    if (!ParseDouble(text, dOld)) return SStep{false, std::string(text), nPower};

    // nPower is at least -nFraction and the step at most 100 units of the 15th digit.
    const std::int64_t nUnit = powerOfTen(nPower + p.nFraction);
    const std::int64_t nDelta = std::clamp(nSteps, -kMaxSteps, kMaxSteps) * nUnit;
    const std::int64_t nNew = p.nMantissa + nDelta;
    std::string stepped = nNew < 0 ? FormatDouble(dMin) : format(nNew, p.nFraction);
    double dNew = 0.0;
    if (!ParseDouble(stepped, dNew) || dNew < dMin) stepped = FormatDouble(dMin);
    if (dNew > dMax) stepped = FormatDouble(dMax);
    ParseDouble(stepped, dNew);
    return SStep{dNew != dOld, stepped, nPower};
}

SStep Turn(std::string_view text, int nCaret, int nSteps, const SWave& wave, double dMin,
           double dMax) {
    if (!protocol::IsWaveIndex(wave.nWaveIndex)) return Step(text, nCaret, nSteps, dMin, dMax);
    SStep unchanged{false, std::string(text), 0};
    SPlain p;
    if (!parsePlain(text, p)) return unchanged;
    unchanged.nPower = caretPower(text, p, nCaret);
    double dOld = 0.0;
    const int nTurn = std::clamp(nSteps, -kMaxSteps, kMaxSteps);
    if (wave.nWaveIndex == protocol::kVideoWave || nTurn == 0 || !ParseDouble(text, dOld)) {
        return unchanged;
    }
    const std::int64_t nTo = turnedRung(wave, dOld, nTurn, unchanged.nPower, dMin, dMax);
    if (nTo == kNoRung) return unchanged;
    const std::string stepped =
        textFor(wave, nTo, std::max(p.nFraction, -unchanged.nPower), dMin, dMax);
    if (stepped.empty()) return unchanged;
    return SStep{true, stepped, unchanged.nPower};
}

int CaretAfter(std::string_view text, int nPower) {
    SPlain p;
    if (!parsePlain(text, p)) return static_cast<int>(text.size());
    nPower = std::clamp(nPower, -2 * kMaxDigits, 2 * kMaxDigits);
    const long long nPoint = static_cast<long long>(p.nPoint);
    const long long nDigit = nPower >= 0 ? nPoint - 1 - nPower : nPoint - nPower;
    const long long nCaret = std::clamp<long long>(nDigit + 1, static_cast<long long>(p.nBegin),
                                                   static_cast<long long>(p.nEnd));
    return static_cast<int>(nCaret);
}

}  // namespace knob
