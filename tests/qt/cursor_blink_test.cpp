// SPDX-License-Identifier: MIT
// The text cursor stops blinking a while after the last input and blinks again with the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "qt/cursor_blink_limit.h"

namespace {

constexpr int kBlinkMs = 30;
constexpr int kWaitMs = 20000;

// Sets the platform's blink period for a test and puts it back after.
class CursorBlinkTest : public testing::Test {
protected:
    void SetUp() override { QApplication::setCursorFlashTime(1000); }
    void TearDown() override { QApplication::setCursorFlashTime(m_nPlatformMs); }
    const int m_nPlatformMs = QApplication::cursorFlashTime();
};

TEST_F(CursorBlinkTest, StopsAfterItsTimeAndBlinksAgainWithAKeyOrAClick) {
    QLineEdit edit;
    {
        const CCursorBlinkLimit limit(kBlinkMs);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, kWaitMs));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(&edit, &key);
        EXPECT_EQ(QApplication::cursorFlashTime(), 1000);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, kWaitMs));
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &click);
        EXPECT_EQ(QApplication::cursorFlashTime(), 1000);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, kWaitMs));
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), 1000);  // the program leaves it as it found it
}

TEST_F(CursorBlinkTest, BlinkingTheUserTurnedOffStaysOff) {
    QApplication::setCursorFlashTime(0);
    const CCursorBlinkLimit limit(kBlinkMs);
    QLineEdit edit;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(&edit, &key);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
}

}  // namespace
