// SPDX-License-Identifier: MIT
#include "qt/dialog_units.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <climits>
#include <cmath>
#include <ostream>

namespace {

// Checks the conversion of dialog units to pixels, first with given base units and then with those
// of a real font. Each case holds a base, a count of units and the pixels expected on either axis:
// units times base, divided by 4 across and by 8 down. The parameterised test runs both axes for
// every case.
struct SUnitsCase {
    double dBaseX, dBaseY;
    int nUnits, nPixelsX, nPixelsY;
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it, so it has to
// stay in the namespace of SUnitsCase.
void PrintTo(const SUnitsCase& c, std::ostream* pOut) {
    *pOut << c.nUnits << " units at " << c.dBaseX << " x " << c.dBaseY;
}

// Quarter and eighth of the base, rounded to nearest (halves away from zero), never overflowing.
class DialogUnitsTest : public ::testing::TestWithParam<SUnitsCase> {};

TEST_P(DialogUnitsTest, ConvertsBothAxes) {
    const SUnitsCase& c = GetParam();
    const CDialogUnits units(c.dBaseX, c.dBaseY);
    EXPECT_EQ(units.ToPixelsX(c.nUnits), c.nPixelsX);
    EXPECT_EQ(units.ToPixelsY(c.nUnits), c.nPixelsY);
}

// With base 7.47 x 14.5, 283 units give 283 * 7.47 / 4 = 528.5025, so 529, and 283 * 14.5 / 8 =
// 512.9, so 513. Results beyond the int range stop at its ends. A zero, negative, NaN or infinite
// base counts as 1, so 8 units become 2 across and 1 down.
INSTANTIATE_TEST_SUITE_P(Cases, DialogUnitsTest,
                         ::testing::Values(SUnitsCase{4, 8, 283, 283, 283},  // 1:1
                                           SUnitsCase{6, 13, 0, 0, 0},
                                           SUnitsCase{6, 13, 1, 2, 2},        // 1.5, 1.625
                                           SUnitsCase{6, 13, 137, 206, 223},  // 205.5, 222.6
                                           SUnitsCase{7, 16, 164, 287, 328},
                                           SUnitsCase{7.47, 14.5, 283, 529, 513},  // widened
                                           SUnitsCase{6, 13, -3, -5, -5},          // -4.5, -4.875
                                           SUnitsCase{100, 100, INT_MAX, INT_MAX, INT_MAX},
                                           SUnitsCase{100, 100, INT_MIN, INT_MIN, INT_MIN},
                                           // No metrics: one pixel per unit rather than none.
                                           SUnitsCase{0, -1, 8, 2, 1},
                                           SUnitsCase{NAN, INFINITY, 8, 2, 1}));

TEST(DialogUnitsFontTest, BaseUnitsComeFromTheFontMetrics) {
    QFont font;
    font.setPointSize(20);
    const QFontMetrics metrics(font);
    const CDialogUnits units(font);
    EXPECT_EQ(units.BaseX(), metrics.averageCharWidth());
    EXPECT_EQ(units.BaseY(), metrics.height());
    // Width 40 is 40 / 4 = 10 average characters and height 80 is 80 / 8 = 10 font heights.
    EXPECT_EQ(units.ToPixels(10, 20, 40, 80),
              QRect(units.ToPixelsX(10), units.ToPixelsY(20), metrics.averageCharWidth() * 10,
                    metrics.height() * 10));
}

}  // namespace
