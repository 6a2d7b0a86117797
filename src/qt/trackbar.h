// SPDX-License-Identifier: MIT
#pragma once

#include <QSlider>

// A slider in the manner of a trackbar: upright, the lowest position is at the top and the arrow
// and page keys move the thumb the way they point; released() comes after every mouse press and
// release on it, on the thumb or the groove alike, scrolled() after every move by a key or the
// wheel, once the thumb is at its new place. The keyboard focus shows as a frame around it.
class CTrackbar : public QSlider {
    Q_OBJECT
public:
    explicit CTrackbar(Qt::Orientation orientation, QWidget* pParent = nullptr);

    // Sets the range; the page step follows it as a fifth of the span.
    void SetRange(int nMin, int nMax);
    // Where the thumb is drawn, in the slider's own coordinates.
    QRect HandleRect() const;
    // The left mouse button went down on it and is not yet released.
    bool IsHeld() const { return m_bCaptured; }

signals:
    void released();
    void scrolled();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bCaptured = false;
};
