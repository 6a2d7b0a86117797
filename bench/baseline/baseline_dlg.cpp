// SPDX-License-Identifier: MIT
#include "bench/baseline/baseline_dlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <cinttypes>
#include <cstdio>

#include "bench/support/mono_clock.h"

namespace {

// The controls of the panel's window, kind by kind.
constexpr int kPushButtons = 3;  // and one default button
// The controls take 42 of the grid's 48 cells: 20 radios, 4 buttons, the edit field and 9 labels
// fill 34, and two sliders take 4 each. Nothing checks for overflow, so a larger count may need
// more rows.
constexpr int kGroupBoxes = 6;
constexpr int kRadioButtons = 20;
constexpr int kSliders = 2;
constexpr int kLabels = 9;

// A grid of cells, one column per group box; about the panel's size in pixels.
constexpr int kColumns = kGroupBoxes;
constexpr int kRows = 8;
constexpr int kCellWidth = 85, kCellHeight = 34, kMargin = 8;
constexpr int kSliderRows = 4;
constexpr int kSliderMax = 255;

}  // namespace

CBaselineDlg::CBaselineDlg(bool bQuitWhenShown) : m_bQuitWhenShown(bQuitWhenShown) {
    setWindowTitle(QStringLiteral("Kolvane baseline"));
    BuildControls();
    // 6 * 85 + 16 by 8 * 34 + 16 gives a window of 526 x 288 pixels, the margin counted on both
    // sides.
    setFixedSize(kColumns * kCellWidth + 2 * kMargin, kRows * kCellHeight + 2 * kMargin);
}

void CBaselineDlg::Place(QWidget& widget, int nColumn, int nRow, int nRows) {
    widget.setGeometry(kMargin + nColumn * kCellWidth, kMargin + nRow * kCellHeight, kCellWidth,
                       nRows * kCellHeight);
}

// Radios fill the first columns top to bottom, the rest follow in the cells that are left.
void CBaselineDlg::BuildControls() {
    // The boxes come first because later siblings are stacked above earlier ones. Created last,
    // they would cover the controls and take their mouse clicks.
    for (int i = 0; i < kGroupBoxes; ++i) {
        auto* pBox = new QGroupBox(QStringLiteral("Group %1").arg(i + 1), this);
        Place(*pBox, i, 0, kRows);
    }
    int nCell = 0;
    const auto next = [&nCell](int nRows) {
        // A control never straddles two columns: when too few rows are left, the rest of the
        // column is skipped. The first slider starts at cell 34 (column 4, row 2) and ends at 37.
        // The second would start at row 6 and need 4 rows, so it moves on to cell 40, the top of
        // column 5.
        if (nCell % kRows + nRows > kRows) nCell += kRows - nCell % kRows;
        const int n = nCell;
        nCell += nRows;
        return n;
    };
    const auto place = [&](QWidget* pWidget, int nRows = 1) {
        const int n = next(nRows);
        Place(*pWidget, n / kRows, n % kRows, nRows);
    };
    for (int i = 0; i < kRadioButtons; ++i) place(new QRadioButton(QString::number(i + 1), this));
    for (int i = 0; i < kPushButtons; ++i) place(new QPushButton(QStringLiteral("Button"), this));
    auto* pDefault = new QPushButton(QStringLiteral("Set"), this);
    pDefault->setDefault(true);
    place(pDefault);
    place(new QLineEdit(QStringLiteral("1000"), this));
    for (int i = 0; i < kLabels; ++i) place(new QLabel(QStringLiteral("Label"), this));
    for (int i = 0; i < kSliders; ++i) {
        auto* pSlider = new QSlider(Qt::Vertical, this);
        pSlider->setRange(0, kSliderMax);
        pSlider->setTickPosition(QSlider::TicksBothSides);
        place(pSlider, kSliderRows);
    }
}

void CBaselineDlg::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    // Paint events recur on every expose, but only the first one is reported.
    if (m_bReported) return;
    m_bReported = true;
    std::printf("kolvane-baseline: shown %" PRId64 "\n", MonotonicNs());
    // A piped stdout is block buffered, so without the flush a reader would not see the line while
    // the dialog stays open.
    std::fflush(stdout);
    // The quit is queued for the event loop, since it has no effect on a loop that has not started
    // yet.
    if (m_bQuitWhenShown) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
