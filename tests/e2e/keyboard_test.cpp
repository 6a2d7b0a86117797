// SPDX-License-Identifier: MIT
// The panel driven by the keyboard alone against the emulator: Tab and Shift+Tab between the
// stops, arrows in the radio groups, typing and the knob in the frequency box, the page keys on
// the sliders. Afterwards the generator holds what the panel shows.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "framework/dialog_template.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"

namespace {

using namespace res;

class KeyboardTest : public PanelTest {
protected:
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Keys(std::initializer_list<Qt::Key> keys) {
        for (const Qt::Key key : keys) Key(key);
    }
    int FocusedId() const {
        for (int nId = IDC_EXIT; nId <= IDC_UNIT; ++nId) {
            QWidget* pWidget = m_pPanel->Window().Control(nId);
            if (pWidget && pWidget == QApplication::focusWidget()) return nId;
        }
        return kNoControlId;
    }
    std::string Shown(int nId) { return m_pPanel->Window().GetText(nId); }
};

TEST_F(KeyboardTest, EveryOperationFromTheKeyboardLeavesGeneratorAndPanelAgreed) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    ASSERT_EQ(FocusedId(), IDC_FREQUENCY) << "the window opens in the frequency box";

    // Memory: back from the box to the group, on slot "4"; Right selects "5", whose setting
    // the generator then reports: square at 9999.96 Hz, filter "100 kHz".
    Key(Qt::Key_Backtab);
    ASSERT_EQ(FocusedId(), IDC_MEMORY_FIRST + 3);
    EXPECT_EQ(Operate([] { Key(Qt::Key_Right); }, 2),
              (std::vector<std::string>{"memory select: slot 4", "status query"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(IDC_FREQUENCY) == "9999.96"; }));

    Key(Qt::Key_Backtab);
    ASSERT_EQ(FocusedId(), IDC_FILTER_FIRST + 1);
    EXPECT_EQ(Operate([] { Key(Qt::Key_Down); }, 1), std::vector<std::string>{"filter 2"});

    Key(Qt::Key_Backtab);
    ASSERT_EQ(FocusedId(), IDC_WAVE_FIRST + 4);
    const std::vector<std::string> wave = Operate([] { Key(Qt::Key_Up); }, 2);
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(wave[0], "wave select: code 3");
    EXPECT_EQ(wave[1], "frequency: tuning word -50331 (9999.87 Hz on wave 3)");

    // Typed and set with Enter; then Up with the caret after "12" turns the hundreds.
    Keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab});
    ASSERT_EQ(FocusedId(), IDC_FREQUENCY);
    const std::vector<std::string> typed = Operate(
        [] {
            QTest::keyClicks(QApplication::focusWidget(), "1234");
            Key(Qt::Key_Return);
        },
        1);
    EXPECT_EQ(typed, std::vector<std::string>{"frequency: tuning word -6210 (" +
                                              Shown(IDC_FREQUENCY) + " Hz on wave 3)"});
    Keys({Qt::Key_Home, Qt::Key_Right, Qt::Key_Right});
    const std::vector<std::string> turned = Operate([] { Key(Qt::Key_Up); }, 1);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(Shown(IDC_FREQUENCY).substr(0, 4), "1333");
    EXPECT_NE(turned[0].find("(" + Shown(IDC_FREQUENCY) + " Hz on wave 3)"), std::string::npos)
        << turned[0];
    auto* pBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->cursorPosition(), 2) << "the caret stays on the hundreds";

    // The sliders: a page is 51 levels, toward the larger amplitude and the lower offset.
    Keys({Qt::Key_Tab, Qt::Key_Tab});
    ASSERT_EQ(FocusedId(), IDC_AMPLITUDE);
    EXPECT_EQ(Operate([] { Key(Qt::Key_PageUp); }, 1),
              std::vector<std::string>{"amplitude level 251"});
    EXPECT_EQ(Shown(IDC_AMPLITUDE_TEXT), "4.74");
    Key(Qt::Key_Tab);
    ASSERT_EQ(FocusedId(), IDC_OFFSET);
    EXPECT_EQ(Operate([] { Key(Qt::Key_PageDown); }, 1),
              std::vector<std::string>{"offset level 115"});
    EXPECT_EQ(Shown(IDC_OFFSET_TEXT), "-2.17");

    const SPanelView shown = Panel().View();
    EXPECT_EQ(shown.nWave, 3);
    EXPECT_EQ(shown.nFilter, 2);
    EXPECT_EQ(shown.nMemory, 4);
    EXPECT_EQ(ShowGeneratorState(), shown) << m_sim.Log();
}

}  // namespace
