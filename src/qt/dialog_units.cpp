// SPDX-License-Identifier: MIT
#include "qt/dialog_units.h"

#include <QFontMetrics>
#include <cmath>
#include <limits>

namespace {

// Converts dialog units to pixels by scaling with a base size per axis and dividing by 4 across or
// 8 down. The bases are raised to at least one pixel at construction, so the conversions can rely
// on finite, positive factors.
constexpr double kQuartersPerChar = 4.0;
constexpr double kEighthsPerLine = 8.0;
constexpr double kMinBase = 1.0;

// Rounded to nearest, halves away from zero; kept within int whatever the inputs.
int toPixels(int nUnits, double dBase, double dDivisor) {
    // With a base of 6, 7 horizontal units give 7 * 6 / 4 = 10.5, rounded to 11.
    const double dPixels = std::round(nUnits * dBase / dDivisor);
    constexpr double dLo = std::numeric_limits<int>::min();
    constexpr double dHi = std::numeric_limits<int>::max();
    // NaN would pass both comparisons below and has no defined conversion to int, so it is caught
    // first.
    if (std::isnan(dPixels)) return 0;
    if (dPixels < dLo) return std::numeric_limits<int>::min();
    if (dPixels > dHi) return std::numeric_limits<int>::max();
    return static_cast<int>(dPixels);
}

double validBase(double dBase) {
    return std::isfinite(dBase) && dBase >= kMinBase ? dBase : kMinBase;
}

}  // namespace

CDialogUnits::CDialogUnits(const QFont& font)
    : CDialogUnits(QFontMetrics(font).averageCharWidth(), QFontMetrics(font).height()) {}

// A font without metrics still gives a usable layout of one pixel per unit.
CDialogUnits::CDialogUnits(double dBaseX, double dBaseY)
    : m_dBaseX(validBase(dBaseX)), m_dBaseY(validBase(dBaseY)) {}

int CDialogUnits::ToPixelsX(int nUnits) const {
    return toPixels(nUnits, m_dBaseX, kQuartersPerChar);
}

int CDialogUnits::ToPixelsY(int nUnits) const {
    return toPixels(nUnits, m_dBaseY, kEighthsPerLine);
}

// Position and size are rounded separately, so edges can differ by a pixel from a converted sum:
// with a base of 6, x = 1 and cx = 1 give 2 + 2, while 2 units give 3.
QRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
}

QSize CDialogUnits::ToPixels(int cx, int cy) const {
    return QSize(ToPixelsX(cx), ToPixelsY(cy));
}
