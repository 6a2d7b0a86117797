// SPDX-License-Identifier: MIT
#include "qt/trackbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int kPageFraction = 5;
}

CTrackbar::CTrackbar(Qt::Orientation orientation, QWidget* pParent)
    : QSlider(orientation, pParent) {
    const bool bUpright = orientation == Qt::Vertical;
    setInvertedAppearance(bUpright);
    setInvertedControls(bUpright);
    setTickPosition(QSlider::TicksBelow);
    setSingleStep(1);
    // A trackbar shows a thumb on a plain groove. Some styles fill the groove from the minimum
    // to the thumb, which reads backwards on the amplitude slider, whose top is the largest level.
    QPalette plain = palette();
    plain.setColor(QPalette::Highlight, plain.color(QPalette::Window).darker(115));
    setPalette(plain);
}

void CTrackbar::SetRange(int nMin, int nMax) {
    setRange(nMin, nMax);
    // maximum() - minimum() cannot overflow for the ranges a panel uses, but a caller may pass
    // anything: work in 64 bits.
    const long long span = static_cast<long long>(maximum()) - minimum();
    setPageStep(static_cast<int>(std::max(1LL, span / kPageFraction)));
}

QRect CTrackbar::HandleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void CTrackbar::keyPressEvent(QKeyEvent* pEvent) {
    const int nBefore = value();
    QSlider::keyPressEvent(pEvent);
    if (value() != nBefore) emit scrolled();
}

// While the mouse holds the thumb, its release reports the position.
void CTrackbar::wheelEvent(QWheelEvent* pEvent) {
    const int nBefore = value();
    QSlider::wheelEvent(pEvent);
    if (value() != nBefore && !m_bCaptured) emit scrolled();
}

void CTrackbar::mousePressEvent(QMouseEvent* pEvent) {
    QSlider::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton) m_bCaptured = true;
}

// The report comes after QSlider has settled the position, so the handler reads the final one.
void CTrackbar::mouseReleaseEvent(QMouseEvent* pEvent) {
    QSlider::mouseReleaseEvent(pEvent);
    if (!m_bCaptured || pEvent->button() != Qt::LeftButton) return;
    m_bCaptured = false;
    emit released();
}

// Styles show a slider's focus on its thumb in the highlight colour, which the plain palette
// above has taken away: the frame is drawn in the application's highlight instead.
void CTrackbar::paintEvent(QPaintEvent* pEvent) {
    QSlider::paintEvent(pEvent);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.palette.setColor(QPalette::Highlight,
                           QApplication::palette(this).color(QPalette::Highlight));
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = rect();
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
