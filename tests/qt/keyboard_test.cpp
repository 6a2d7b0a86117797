// SPDX-License-Identifier: MIT
// The window from the keyboard: arrows and Space in the radio groups, the knob keys and the
// wheel in the frequency box, visible focus, tooltips that fit the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <vector>

#include "res/resource.h"
#include "tests/qt/window_fixture.h"

namespace {

using namespace res;

class KeyboardTest : public WindowTest {
protected:
    int CheckedIn(int nFirst, int nCount) {
        int nChecked = 0;
        for (int nId = nFirst; nId < nFirst + nCount; ++nId) {
            if (m_window.GetCheck(nId)) nChecked = nChecked ? -2 : nId;  // -2: more than one
        }
        return nChecked;
    }
};

// An arrow moves to the next or previous radio of the group in template order, wrapping, checks
// it and clicks it once; the other groups keep what they have.
TEST_F(KeyboardTest, ArrowsMoveWithinTheGroupAndClickWhereTheyLand) {
    struct SMove {
        int nFrom;
        Qt::Key key;
        int nTo;
    };
    const std::vector<SMove> moves{
        {1000, Qt::Key_Down, 1001},  {1001, Qt::Key_Right, 1002}, {1002, Qt::Key_Up, 1001},
        {1001, Qt::Key_Left, 1000},  {1000, Qt::Key_Up, 1007},    {1007, Qt::Key_Down, 1000},
        {1008, Qt::Key_Right, 1009}, {1011, Qt::Key_Down, 1008},  {1012, Qt::Key_Left, 1019},
        {1019, Qt::Key_Right, 1012},
    };
    m_window.SetCheck(1010, true);
    for (const SMove& m : moves) {
        SCOPED_TRACE(m.nFrom);
        m_dialog.m_clicks.clear();
        m_window.Control(m.nFrom)->setFocus();
        QTest::keyClick(m_window.Control(m.nFrom), m.key);
        EXPECT_EQ(QApplication::focusWidget(), m_window.Control(m.nTo));
        EXPECT_EQ(m_dialog.m_clicks, std::vector<int>{m.nTo});
        const int nFirst = m.nTo < 1008 ? 1000 : m.nTo < 1012 ? 1008 : 1012;
        EXPECT_EQ(CheckedIn(nFirst, nFirst == 1008 ? 4 : 8), m.nTo);
    }
    EXPECT_EQ(CheckedIn(1000, 8), 1000);
    EXPECT_EQ(CheckedIn(1008, 4), 1008);
}

TEST_F(KeyboardTest, SpaceClicksTheFocusedRadioAndTabThenReturnsToIt) {
    QWidget* pRadio = m_window.Control(1003);
    pRadio->setFocus();
    QTest::keyClick(pRadio, Qt::Key_Space);
    EXPECT_EQ(m_dialog.m_clicks, std::vector<int>{1003});
    EXPECT_EQ(CheckedIn(1000, 8), 1003);
    m_window.Control(IDC_EXIT)->setFocus();
    QTest::keyClick(m_window.Control(IDC_EXIT), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pRadio);
}

// Up, Down and the page keys in the box are knob turns, one step or ten; so is the wheel, by
// whole notches. The other keys edit the text as ever.
TEST_F(KeyboardTest, KnobKeysAndTheWheelSpinTheFrequencyBox) {
    auto* pBox = Ctl<QLineEdit>(IDC_FREQUENCY);
    m_window.SetText(IDC_FREQUENCY, "123");
    pBox->setFocus();
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(pBox, key);
    }
    QTest::keyClick(pBox, Qt::Key_Left);
    QTest::keyClick(pBox, Qt::Key_4);
    const auto wheel = [&](int nDelta) {
        QWheelEvent event(QPointF(4, 4), pBox->mapToGlobal(QPointF(4, 4)), QPoint(),
                          QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(pBox, &event);
    };
    wheel(240);
    wheel(-60);
    wheel(-60);  // a notch made of two halves
    EXPECT_EQ(m_dialog.m_spins, (std::vector<long>{1, -1, 10, -10, 2, -1}));
    EXPECT_EQ(pBox->text(), QStringLiteral("1243"));
    EXPECT_EQ(m_window.GetCaretPos(IDC_FREQUENCY), 3);
    m_window.SetCaretPos(IDC_FREQUENCY, 1);
    EXPECT_EQ(pBox->cursorPosition(), 1);
}

// Whatever has the focus shows it: each tab stop draws itself otherwise with the focus than
// without, from the first Tab on.
TEST_F(KeyboardTest, FocusIsVisibleOnEveryTabStop) {
    const std::vector<int> stops{IDC_EXIT,      IDC_WAVE_FIRST, IDC_FILTER_FIRST, IDC_MEMORY_FIRST,
                                 IDC_FREQUENCY, IDC_SET,        IDC_AMPLITUDE,    IDC_OFFSET,
                                 IDC_SAVE,      IDC_SETUPS,     IDC_OPTIONS,      IDC_PREVIEW};
    m_window.Control(IDC_EXIT)->setFocus();
    for (const int nId : stops) {
        SCOPED_TRACE(nId);
        QWidget* pWidget = m_window.Control(nId);
        ASSERT_EQ(QApplication::focusWidget(), pWidget);
        const QImage focused = pWidget->grab().toImage();
        QTest::keyClick(pWidget, Qt::Key_Tab);
        const QImage unfocused = pWidget->grab().toImage();
        EXPECT_NE(focused, unfocused);
    }
}

// How many pixels of the image's outermost ring differ plainly between the two images.
int ringPixelsChanged(const QImage& a, const QImage& b) {
    constexpr int kPlain = 24;  // the sum of the channels' differences that the eye sees
    int nChanged = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (x != 0 && y != 0 && x != a.width() - 1 && y != a.height() - 1) continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            const int nDiff = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                              std::abs(p.blue() - q.blue());
            if (nDiff >= kPlain) ++nChanged;
        }
    }
    return nChanged;
}

// Tab from Set to a slider moves a frame, as a button shows its focus, not only a shade of the
// groove.
TEST_F(KeyboardTest, ASliderWithTheFocusIsFramed) {
    m_window.Control(IDC_SET)->setFocus();
    for (const int nId : {IDC_AMPLITUDE, IDC_OFFSET}) {
        SCOPED_TRACE(nId);
        QWidget* pWidget = m_window.Control(nId);
        const QImage unfocused = pWidget->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), pWidget);
        const QImage focused = pWidget->grab().toImage();
        const int nRing = 2 * (focused.width() + focused.height()) - 4;
        EXPECT_GT(ringPixelsChanged(focused, unfocused), nRing / 2);
    }
}

// A reason that names a 5000-character path: the tip is wrapped and stays on the screen.
TEST_F(KeyboardTest, ALongToolTipStaysOnTheScreen) {
    std::string reason = "cannot open /dev/serial/by-id/";
    while (reason.size() < 5000) reason += "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0-";
    m_window.SetToolTip(IDC_PORT_STATUS, reason);
    QWidget* pLabel = m_window.Control(IDC_PORT_STATUS);
    const QStringList lines = pLabel->toolTip().split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("cannot open /dev/serial/by-id/")));

    QToolTip::showText(pLabel->mapToGlobal(QPoint(2, 2)), pLabel->toolTip(), pLabel);
    QWidget* pTip = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            if (pTop->inherits("QTipLabel") && pTop->isVisible()) pTip = pTop;
        }
        return pTip != nullptr;
    }));
    const QRect screen = pLabel->screen()->geometry();
    EXPECT_TRUE(screen.contains(pTip->frameGeometry())) << pTip->width() << "x" << pTip->height();
    QToolTip::hideText();
}

}  // namespace
