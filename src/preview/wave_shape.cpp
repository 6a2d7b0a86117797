// SPDX-License-Identifier: MIT
#include "preview/wave_shape.h"

#include <cmath>
#include <numbers>

namespace preview {

namespace {

constexpr double kHigh = 0.5;
constexpr double kLow = -0.5;
constexpr int kSineKnots = 128;  // per period: a polyline no one tells from the curve
constexpr unsigned kByteMask = 0xFF;

enum : int { kSinus, kTriangle, kSaw, kSawInverted, kSquare, kVideo, kSerial, kSerialInverted };

// A monochrome video line of 64 us, its parts as fractions of the line: the sync pulse at the
// bottom, the black back porch, the picture a white bar and then a black one up to the end.
constexpr double kSyncEnd = 4.7 / 64.0;
constexpr double kBackPorchEnd = (4.7 + 5.7) / 64.0;
constexpr double kWhiteEnd = (4.7 + 5.7 + 26.0) / 64.0;
constexpr double kBlack = kLow + 0.3;  // black sits at 30 % of the swing above the sync tip

// Constant pieces: each value held from its start to the next start (or the period's end).
struct SStep {
    double dStart;  // fraction of the period
    double dValue;
};

Knots steps(const std::vector<SStep>& pieces, double period) {
    Knots knots;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double end = i + 1 < pieces.size() ? pieces[i + 1].dStart : 1.0;
        knots.push_back({pieces[i].dStart * period, pieces[i].dValue});
        knots.push_back({end * period, pieces[i].dValue});
    }
    return knots;
}

Knots sine(double period) {
    Knots knots;
    for (int i = 0; i <= kSineKnots; ++i) {
        const double phase = static_cast<double>(i) / kSineKnots;
        knots.push_back({phase * period, kHigh * std::sin(2.0 * std::numbers::pi * phase)});
    }
    return knots;
}

Knots serial(double period, int serialChar, bool inverted) {
    std::vector<SStep> pieces;
    const std::vector<int> bits = SerialFrameBits(serialChar);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const bool high = (bits[i] != 0) != inverted;
        pieces.push_back({static_cast<double>(i) / kSerialFrameBits, high ? kHigh : kLow});
    }
    return steps(pieces, period);
}

}  // namespace

std::vector<int> SerialFrameBits(int nSerialChar) {
    const unsigned character = static_cast<unsigned>(nSerialChar) & kByteMask;
    std::vector<int> bits{0};
    for (int bit = 0; bit < 8; ++bit) {
        bits.push_back(static_cast<int>((character >> bit) & 1U));
    }
    bits.push_back(1);
    return bits;
}

Knots OnePeriod(int nWave, double dPeriod, int nSerialChar) {
    if (!(dPeriod > 0.0) || !std::isfinite(dPeriod)) return {};
    switch (nWave) {
        case kSinus:
            return sine(dPeriod);
        case kTriangle:
            return {{0.0, kLow}, {dPeriod / 2.0, kHigh}, {dPeriod, kLow}};
        case kSaw:
            return {{0.0, kLow}, {dPeriod, kHigh}};
        case kSawInverted:
            return {{0.0, kHigh}, {dPeriod, kLow}};
        case kSquare:
            return steps({{0.0, kHigh}, {0.5, kLow}}, dPeriod);
        case kVideo:
            return steps(
                {{0.0, kLow}, {kSyncEnd, kBlack}, {kBackPorchEnd, kHigh}, {kWhiteEnd, kBlack}},
                dPeriod);
        case kSerial:
        case kSerialInverted:
            return serial(dPeriod, nSerialChar, nWave == kSerialInverted);
        default:
            return {};
    }
}

Knots Repeat(const Knots& period, double dPeriod, int nCount) {
    Knots knots;
    for (int n = 0; n < nCount; ++n) {
        for (const SKnot& knot : period) {
            knots.push_back({knot.dTime + n * dPeriod, knot.dValue});
        }
    }
    return knots;
}

}  // namespace preview
