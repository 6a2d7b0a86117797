// SPDX-License-Identifier: MIT
#include "generator/knob.h"

#include <algorithm>
#include <cstdint>

#include "framework/number_text.h"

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
