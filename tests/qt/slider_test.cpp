// SPDX-License-Identifier: MIT
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "qt/trackbar.h"
#include "res/resource.h"
#include "tests/qt/window_fixture.h"

namespace {

using namespace res;

constexpr int kMax = 255;
constexpr int kPage = kMax / 5;  // a fifth of the range, as a trackbar pages

class SliderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_window.SetSliderRange(IDC_AMPLITUDE, 0, kMax);
        m_window.SetSliderTickFreq(IDC_AMPLITUDE, 16);
        m_pSlider = Ctl<CTrackbar>(IDC_AMPLITUDE);
        ASSERT_NE(m_pSlider, nullptr);
    }

    void SetPos(int nPos) { m_window.SetSliderPos(IDC_AMPLITUDE, nPos); }
    int Pos() const { return m_window.GetSliderPos(IDC_AMPLITUDE); }
    QPoint Handle() const { return m_pSlider->HandleRect().center(); }
    QPoint GrooveBelowHandle() const {
        return QPoint(Handle().x(), (m_pSlider->HandleRect().bottom() + m_pSlider->height()) / 2);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(m_pSlider, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, m_pSlider->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSlider, &move);
        QTest::mouseRelease(m_pSlider, Qt::LeftButton, {}, to);
    }

    CTrackbar* m_pSlider = nullptr;
};

TEST_F(SliderTest, PositionZeroIsAtTheTop) {
    SetPos(0);
    const int nTopY = Handle().y();
    SetPos(kMax);
    EXPECT_LT(nTopY, m_pSlider->height() / 2);
    EXPECT_GT(Handle().y(), m_pSlider->height() / 2);
    EXPECT_EQ(m_pSlider->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(m_pSlider->tickInterval(), 16);
}

// Each press and release gives one report, after the position has settled: a click on the
// thumb, a click on the groove (which pages toward it) and a drag alike.
TEST_F(SliderTest, EveryMousePressAndReleaseReportsOnce) {
    SetPos(0);
    QTest::mouseClick(m_pSlider, Qt::LeftButton, {}, Handle());
    EXPECT_EQ(m_dialog.m_releasePos, std::vector<int>{0});

    QTest::mouseClick(m_pSlider, Qt::LeftButton, {}, GrooveBelowHandle());
    EXPECT_EQ(m_dialog.m_releasePos, (std::vector<int>{0, kPage}));

    Drag(Handle(), QPoint(Handle().x(), m_pSlider->height() - 1));
    EXPECT_EQ(m_dialog.m_releasePos, (std::vector<int>{0, kPage, kMax}));

    EXPECT_EQ(m_dialog.CountReleases(IDC_AMPLITUDE), 3);
    EXPECT_EQ(m_dialog.CountReleases(IDC_OFFSET), 0);
    EXPECT_TRUE(m_dialog.m_clicks.empty());
}

TEST_F(SliderTest, AnotherButtonDoesNotReport) {
    QTest::mouseClick(m_pSlider, Qt::RightButton, {}, Handle());
    QTest::mouseClick(m_pSlider, Qt::MiddleButton, {}, GrooveBelowHandle());
    EXPECT_TRUE(m_dialog.m_releases.empty());
}

// The keys move the thumb the way they point and report each move, once the thumb is there;
// a key that moves nothing reports nothing. None of it is a release.
TEST_F(SliderTest, KeysMoveTheThumbAndReportEachMove) {
    struct SKey {
        Qt::Key key;
        int nPos;
    };
    const std::vector<SKey> keys{
        {Qt::Key_Down, 101},     {Qt::Key_Up, 100},   {Qt::Key_PageUp, 100 - kPage},
        {Qt::Key_PageDown, 100}, {Qt::Key_End, kMax}, {Qt::Key_Home, 0},
        {Qt::Key_Home, 0}};
    SetPos(100);
    m_pSlider->setFocus();
    for (const SKey& k : keys) {
        SCOPED_TRACE(k.key);
        QTest::keyClick(m_pSlider, k.key);
        EXPECT_EQ(Pos(), k.nPos);
    }
    EXPECT_EQ(m_dialog.m_scrollPos, (std::vector<int>{101, 100, 100 - kPage, 100, kMax, 0}));
    EXPECT_TRUE(m_dialog.m_releases.empty());
}

// A wheel turn reports like a key; while the mouse holds the thumb, only its release reports.
TEST_F(SliderTest, WheelReportsUnlessTheMouseHoldsTheThumb) {
    SetPos(100);
    const auto turn = [&](Qt::MouseButtons buttons) {
        const QPoint at = Handle();
        QWheelEvent wheel(at, m_pSlider->mapToGlobal(at), QPoint(), QPoint(0, -120), buttons,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pSlider, &wheel);
    };
    turn(Qt::NoButton);
    ASSERT_EQ(m_dialog.m_scrollPos.size(), 1u);
    EXPECT_NE(m_dialog.m_scrollPos[0], 100);
    EXPECT_EQ(m_dialog.m_scrollPos[0], Pos());

    QTest::mousePress(m_pSlider, Qt::LeftButton, {}, Handle());
    turn(Qt::LeftButton);
    QTest::mouseRelease(m_pSlider, Qt::LeftButton, {}, Handle());
    EXPECT_EQ(m_dialog.m_scrollPos.size(), 1u);
    EXPECT_EQ(m_dialog.m_releasePos, std::vector<int>{Pos()});
}

TEST_F(SliderTest, PositionIsKeptWithinTheRange) {
    SetPos(kMax + 1);
    EXPECT_EQ(Pos(), kMax);
    SetPos(-1);
    EXPECT_EQ(Pos(), 0);
}

}  // namespace
