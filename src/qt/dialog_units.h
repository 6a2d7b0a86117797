// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

class QFont;

// Dialog units of one font: a horizontal unit is a quarter of the average character width, a
// vertical unit an eighth of the character height, so a layout keeps its shape at any font size.
// The bases may be fractional, for a layout widened to fit its texts.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    // Bases below one pixel (or not numbers) count as one pixel.
    CDialogUnits(double dBaseX, double dBaseY);

    int ToPixelsX(int nUnits) const;
    int ToPixelsY(int nUnits) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
    QSize ToPixels(int cx, int cy) const;

    double BaseX() const { return m_dBaseX; }
    double BaseY() const { return m_dBaseY; }

private:
    double m_dBaseX;
    double m_dBaseY;
};
