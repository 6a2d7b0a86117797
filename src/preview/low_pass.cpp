// SPDX-License-Identifier: MIT
#include "preview/low_pass.h"

#include <cmath>
#include <numbers>

namespace preview {

namespace {

constexpr double kCorners[] = {0.0, 100000.0, 8000.0, 600.0};
constexpr int kMaxPiecesPerSpan = 4096;  // a bound on the split, whatever step is asked

// Over a piece of length h whose input runs linearly from x0 with slope s, the output of
// tau y' + y = x goes from y0 to x1 - s tau + (y0 - x0 + s tau) e^(-h/tau). Written with
// expm1, so that a short piece against a long time constant keeps its digits.
double step(double y0, double x0, double slope, double h, double tau) {
    const double gain = -std::expm1(-h / tau);
    return y0 + (x0 - y0 - slope * tau) * gain + slope * h;
}

}  // namespace

double FilterCorner(int nFilter) {
    if (nFilter < 0 || nFilter >= static_cast<int>(std::size(kCorners))) return 0.0;
    return kCorners[nFilter];
}

double TimeConstant(double dCorner) {
    return 1.0 / (2.0 * std::numbers::pi * dCorner);
}

Knots Refine(const Knots& knots, double dStep) {
    if (knots.empty() || !(dStep > 0.0)) return knots;
    const double span = knots.back().dTime - knots.front().dTime;
    if (!(span / dStep <= kMaxPiecesPerSpan)) dStep = span / kMaxPiecesPerSpan;
    Knots fine{knots.front()};
    for (std::size_t i = 1; i < knots.size(); ++i) {
        const SKnot& a = knots[i - 1];
        const SKnot& b = knots[i];
        const double length = b.dTime - a.dTime;
        // At most kMaxPiecesPerSpan for the whole span, so the count fits an int.
        const int pieces = length > dStep ? static_cast<int>(std::ceil(length / dStep)) : 1;
        for (int k = 1; k < pieces; ++k) {
            const double f = static_cast<double>(k) / pieces;
            fine.push_back({a.dTime + f * length, a.dValue + f * (b.dValue - a.dValue)});
        }
        fine.push_back(b);
    }
    return fine;
}

Knots Filter(const Knots& knots, double dTau, double dStart) {
    Knots out;
    if (knots.empty()) return out;
    out.reserve(knots.size());
    double y = dStart;
    out.push_back({knots.front().dTime, y});
    for (std::size_t i = 1; i < knots.size(); ++i) {
        const SKnot& a = knots[i - 1];
        const SKnot& b = knots[i];
        const double h = b.dTime - a.dTime;
        if (h > 0.0) y = step(y, a.dValue, (b.dValue - a.dValue) / h, h, dTau);
        out.push_back({b.dTime, y});
    }
    return out;
}

// The filter is linear: from start y0 a period ends at y0 e^(-P/tau) + r, where r is where it
// ends from rest. Settled means ending where it began: y0 = r / (1 - e^(-P/tau)).
double SettledStart(const Knots& period, double dPeriod, double dTau) {
    const Knots fromRest = Filter(period, dTau, 0.0);
    if (fromRest.empty()) return 0.0;
    const double gain = -std::expm1(-dPeriod / dTau);
    return gain > 0.0 ? fromRest.back().dValue / gain : 0.0;
}

}  // namespace preview
