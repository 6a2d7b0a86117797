// SPDX-License-Identifier: MIT
// The preview widget offscreen: what it paints where, what a screen reader reads of it, and that
// it paints only when the setting changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>

#include "qt/output_preview_widget.h"

namespace {

constexpr int kSquare = 4, kSerial = 6;
const preview::SOutputSetting kSquareSetting{kSquare, 1000.0, 65, 175, 53, 0};

class CPaintCounter : public QObject {
public:
    int nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) ++nPaints;
        return false;
    }
};

class OutputPreviewTest : public testing::Test {
protected:
    OutputPreviewTest() { m_widget.resize(400, 160); }

    QImage Rendered() {
        QImage image(m_widget.size(), QImage::Format_ARGB32);
        m_widget.render(&image);
        return image;
    }
    // Whether the curve's colour is drawn at the point or a pixel above or below it: the curve is
    // two pixels wide and smoothed at its edges.
    bool CurveAt(const QImage& image, double time, double volts) {
        const QColor curve = m_widget.palette().color(QPalette::Highlight);
        const QPoint at = m_widget.MapToWidget(time, volts).toPoint();
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(at + QPoint(0, dy)) == curve) return true;
        }
        return false;
    }

    COutputPreviewWidget m_widget;
};

// A square of 1 ms: high over the first half of each period, low over the second, at the volts
// of the level labels; the curve is not where the wave is not.
TEST_F(OutputPreviewTest, PaintsTheCurveWhereTheWaveIs) {
    m_widget.SetSetting(kSquareSetting);
    const QImage image = Rendered();
    struct SCase {
        double dTime;  // ms
        double dVolts;
        bool bCurve;
    };
    const SCase kCases[] = {
        {0.25, 0.65, true},  {0.75, -2.65, true},  {1.25, 0.65, true},
        {1.75, -2.65, true}, {0.25, -2.65, false}, {0.75, 0.65, false},
        {0.25, -1.0, false}, {0.5, -1.0, true},  // the edge, drawn upright
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dTime << " ms, " << c.dVolts << " V");
        EXPECT_EQ(CurveAt(image, c.dTime, c.dVolts), c.bCurve);
    }
    // Off the curve, inside the plot, the background.
    EXPECT_EQ(image.pixelColor(m_widget.MapToWidget(0.25, -1.7).toPoint()),
              m_widget.palette().color(QPalette::Base));
}

TEST_F(OutputPreviewTest, SerialBitsHighAndLow) {
    m_widget.SetSetting({kSerial, 9600.0, 65, 255, 0, 0});
    const QImage image = Rendered();
    const char* kBits = "0100000101";
    const double bit = 1e3 / 9600.0;  // ms
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const double volts = kBits[i] == '1' ? 2.405 : -2.405;
        EXPECT_TRUE(CurveAt(image, (i + 0.5) * bit, volts));
        EXPECT_FALSE(CurveAt(image, (i + 0.5) * bit, -volts));
    }
}

TEST_F(OutputPreviewTest, ReadAsAnImageWithWhatItShows) {
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(&m_widget);
    ASSERT_NE(pAccessible, nullptr);
    EXPECT_EQ(pAccessible->role(), QAccessible::Graphic);
    EXPECT_EQ(pAccessible->text(QAccessible::Name), "Output preview");
    EXPECT_EQ(pAccessible->text(QAccessible::Description), "Output not known yet");
    EXPECT_TRUE(pAccessible->state().focusable);
    m_widget.SetSetting(kSquareSetting);
    EXPECT_EQ(pAccessible->text(QAccessible::Description),
              "Square, 3.30 V peak to peak, offset -1.00 V, 1000 Hz");
}

// Nothing is painted while nothing changes: the same setting again asks for no paint.
TEST_F(OutputPreviewTest, PaintsOnlyOnChange) {
    CPaintCounter counter;
    m_widget.installEventFilter(&counter);
    m_widget.show();
    m_widget.SetSetting(kSquareSetting);
    QApplication::processEvents();
    const int afterFirst = counter.nPaints;
    EXPECT_GE(afterFirst, 1);
    for (int i = 0; i < 5; ++i) {
        m_widget.SetSetting(kSquareSetting);
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.nPaints, afterFirst);
    preview::SOutputSetting louder = kSquareSetting;
    louder.nAmplitudeLevel = 200;
    m_widget.SetSetting(louder);
    QApplication::processEvents();
    EXPECT_EQ(counter.nPaints, afterFirst + 1);
}

}  // namespace
