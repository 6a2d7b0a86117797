// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <vector>

#include "framework/dialog_template.h"
#include "qt/output_preview_widget.h"
#include "qt/qt_window.h"
#include "qt/trackbar.h"
#include "res/resource.h"
#include "res/templates.h"
#include "store/qt_text.h"
#include "tests/qt/qt_test_util.h"
#include "tests/qt/recording_dialog.h"

namespace {

// Tells whether the widget has the Qt class that stands for the template's control kind.
// qobject_cast gives null for another class and for a null widget, so both come out as false.
bool hasKind(const QWidget* pWidget, EControlKind kind) {
    switch (kind) {
        case EControlKind::kPushButton:
            return qobject_cast<const QPushButton*>(pWidget) != nullptr;
        // Stricter than a plain push button: the widget must also be the default one. The plain
        // case does not look at the default flag and accepts either.
        case EControlKind::kDefPushButton: {
            auto* pButton = qobject_cast<const QPushButton*>(pWidget);
            return pButton && pButton->isDefault();
        }
        case EControlKind::kGroupBox:
            return qobject_cast<const QGroupBox*>(pWidget) != nullptr;
        case EControlKind::kRadioButton:
            return qobject_cast<const QRadioButton*>(pWidget) != nullptr;
        case EControlKind::kEdit:
            return qobject_cast<const QLineEdit*>(pWidget) != nullptr;
        // Text labels and icons share QLabel, so this check alone cannot tell them apart; the
        // pixmap does that in the layout tests below.
        case EControlKind::kLabel:
        case EControlKind::kIcon:
            return qobject_cast<const QLabel*>(pWidget) != nullptr;
        case EControlKind::kTrackbar:
            return qobject_cast<const CTrackbar*>(pWidget) != nullptr;
        case EControlKind::kPlot:
            return qobject_cast<const COutputPreviewWidget*>(pWidget) != nullptr;
        case EControlKind::kComboBox: {
            auto* pCombo = qobject_cast<const QComboBox*>(pWidget);
            return pCombo && pCombo->isEditable();
        }
    }
    // A kind without a case above ends here and fails the test, so a new control kind needs its
    // own case.
    return false;
}

class WindowBuildTest : public ::testing::TestWithParam<int> {
protected:
    // The lookup result is dereferenced unchecked, so each id in the instantiation list below must
    // belong to an existing template.
    const SDialogTemplate& Template() const { return *res::FindDialogTemplate(GetParam()); }
};

// Every control with an id is there, of its kind, with its template text and accessible name,
// placed and sized by the dialog-unit conversion of the window's font. A text label is named by
// what it shows, with the template's name as its description.
TEST_P(WindowBuildTest, EveryControlOfTheTemplateIsBuiltInDialogUnits) {
    CRecordingDialog dialog(Template());
    CQtWindow window(dialog);
    const CDialogUnits& units = window.Units();
    // Widened only where the platform font needs it to fit the texts.
    EXPECT_GE(units.BaseX(), window.fontMetrics().averageCharWidth());
    EXPECT_EQ(units.BaseY(), window.fontMetrics().height());

    for (const SControlTemplate& c : Template().controls) {
        // Controls without an id cannot be looked up, so they are skipped here; the check after
        // the loop makes sure the placeholder id finds nothing.
        if (c.nId == kNoControlId) continue;
        SCOPED_TRACE(c.nId);
        // Stops the test when the control is absent, because the lines below use the widget
        // pointer without a check.
        ASSERT_TRUE(window.HasControl(c.nId));
        const QWidget* pWidget = window.Control(c.nId);
        EXPECT_TRUE(hasKind(pWidget, c.kind));
        EXPECT_EQ(window.GetText(c.nId), std::string(c.text));
        if (c.kind == EControlKind::kLabel) {
            EXPECT_EQ(pWidget->accessibleName(), QString());
            EXPECT_EQ(pWidget->accessibleDescription(),
                      c.accessibleName == c.text ? QString() : ToQString(c.accessibleName));
        } else {
            EXPECT_EQ(pWidget->accessibleName(), ToQString(c.accessibleName));
        }
        // mapTo gives the position relative to the window even when the control sits inside
        // another widget, where its own pos() would be relative to that parent.
        const QRect inWindow(pWidget->mapTo(&window, QPoint()), pWidget->size());
        EXPECT_EQ(inWindow, units.ToPixels(c.x, c.y, c.cx, c.cy));
    }
    EXPECT_FALSE(window.HasControl(kNoControlId));
    EXPECT_EQ(window.windowTitle(), ToQString(Template().caption));
}

// Fixed size; a minimize box only where the template asks for one, never a maximize box.
TEST_P(WindowBuildTest, WindowIsFixedInSizeWithTheTemplatesBoxes) {
    CRecordingDialog dialog(Template());
    CQtWindow window(dialog);
    const QSize size = window.Units().ToPixels(Template().cx, Template().cy);
    // Qt keeps a window's size between its minimum and maximum, so making both equal to the
    // converted template size is what fixes it.
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), Template().bMinimizeBox);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window.windowType(), Template().bAppWindow ? Qt::Window : Qt::Dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, WindowBuildTest,
                         ::testing::Values(res::IDD_GENERATOR_DIALOG, res::IDD_ABOUTBOX,
                                           res::IDD_OPTIONS, res::IDD_SETUPS));

// The room a control's text needs: the text itself, and for a radio its indicator.
int neededWidth(const QWidget& widget, const QString& text) {
    // The ampersand that marks a shortcut letter is not drawn, so it is left out of the measured
    // text: "&About" is measured as "About".
    int nWidth = widget.fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    if (qobject_cast<const QRadioButton*>(&widget)) {
        nWidth += widget.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &widget);
        nWidth += widget.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &widget);
    }
    return nWidth;
}

void expectTextsFit(CQtWindow& window) {
    for (QWidget* pWidget : window.findChildren<QWidget*>()) {
        auto* pLabel = qobject_cast<QLabel*>(pWidget);
        auto* pButton = qobject_cast<QAbstractButton*>(pWidget);
        // Keeps buttons of any kind and labels without a pixmap. Icon labels, edit boxes, combo
        // boxes and group boxes are passed over, as neededWidth does not allow for their frames or
        // titles.
        if (!pButton && !(pLabel && pLabel->pixmap().isNull())) continue;
        const QString text = pButton ? pButton->text() : pLabel->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(neededWidth(*pWidget, text), pWidget->width());
        EXPECT_LE(pWidget->fontMetrics().height(), pWidget->height());
    }
}

// Every text fits its control, whatever the size of the platform font: nothing is cut off, and
// the window grows with the font.
TEST(WindowLayoutTest, TemplateTextsFitTheirControlsAtAnyFontSize) {
    // The font belongs to the whole application, so it is saved here and put back at the end;
    // otherwise later tests would run with 18 points.
    const QFont applicationFont = QApplication::font();
    // Each width must exceed the one before, starting from 0, so the point sizes in the loop have
    // to stay in rising order.
    int nPreviousWidth = 0;
    for (const int nPoints : {6, 9, 12, 18}) {
        SCOPED_TRACE(nPoints);
        QFont font = applicationFont;
        font.setPointSize(nPoints);
        QApplication::setFont(font);
        // The windows are built after setFont, because the dialog units that place and size the
        // controls are taken from the font at hand.
        CRecordingDialog main(res::GeneratorTemplate());
        CQtWindow mainWindow(main);
        EXPECT_GT(mainWindow.width(), nPreviousWidth);
        nPreviousWidth = mainWindow.width();
        CRecordingDialog setup(res::SetupTemplate());
        CQtWindow setupWindow(setup);
        expectTextsFit(mainWindow);
        expectTextsFit(setupWindow);
    }
    QApplication::setFont(applicationFont);
}

// The setup dialog's icon control shows the application icon, square.
TEST(WindowLayoutTest, IconControlShowsTheApplicationIcon) {
    CRecordingDialog dialog(res::SetupTemplate());
    CQtWindow window(dialog);
    const QLabel* pIcon = nullptr;
    // The icon is found by its pixmap, not by an id. Should several labels carry one, the last
    // found is tested.
    for (QLabel* pLabel : window.findChildren<QLabel*>()) {
        if (!pLabel->pixmap().isNull()) pIcon = pLabel;
    }
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(pIcon->width(), pIcon->height());
    EXPECT_EQ(pIcon->accessibleName(), QStringLiteral("Kolvane"));
}

TEST(WindowLayoutTest, SetIconGivesTheWindowTheIconInSeveralSizes) {
    CRecordingDialog dialog(res::GeneratorTemplate());
    CQtWindow window(dialog);
    window.SetIcon(res::IDR_MAINFRAME, true);
    EXPECT_GE(window.windowIcon().availableSizes().size(), 2);
    window.SetIcon(0, false);  // unknown: the icon stays
    EXPECT_FALSE(window.windowIcon().isNull());
}

// Tab walks the tab stops in template order and wraps, each radio group one stop on its checked
// radio (on its first when none is checked); labels are not on the way. Shift+Tab walks back.
TEST(WindowFocusTest, TabFollowsTheTemplatesTabStops) {
    // One walk: the template, the radios to check beforehand, and the expected stops. The list of
    // stops ends with the id it began with, so that the step which wraps around is tested as well.
    struct SOrder {
        int nTemplate;
        std::vector<int> checked;
        std::vector<int> ids;
    };
    using namespace res;
    // The generator template appears twice: with nothing checked each group is entered at its
    // first radio, and with 1004, 1011 and 1017 checked the same three stops move to those radios.
    const std::vector<SOrder> orders{
        {IDD_GENERATOR_DIALOG,
         {},
         {IDC_EXIT, IDC_WAVE_FIRST, IDC_FILTER_FIRST, IDC_MEMORY_FIRST, IDC_FREQUENCY, IDC_SET,
          IDC_AMPLITUDE, IDC_OFFSET, IDC_SAVE, IDC_SETUPS, IDC_OPTIONS, IDC_PREVIEW, IDC_EXIT}},
        {IDD_GENERATOR_DIALOG,
         {1004, 1011, 1017},
         {IDC_EXIT, 1004, 1011, 1017, IDC_FREQUENCY, IDC_SET, IDC_AMPLITUDE, IDC_OFFSET, IDC_SAVE,
          IDC_SETUPS, IDC_OPTIONS, IDC_PREVIEW, IDC_EXIT}},
        {IDD_ABOUTBOX, {}, {IDOK_BUTTON, IDC_SETUP_PORT, IDC_SETUP_SERIAL_CHAR, IDOK_BUTTON}},
        {IDD_OPTIONS,
         {},
         {IDOK_BUTTON, IDC_SETUP_PORT, IDC_SETUP_SERIAL_CHAR, IDC_SETUP_DEVICE, IDC_SETUP_REFRESH,
          IDC_SETUP_FIND, IDOK_BUTTON}},
        {IDD_SETUPS,
         {},
         {IDC_SETUPS_NAME, IDC_SETUPS_APPLY, IDC_SETUPS_SAVE, IDC_SETUPS_DELETE,
          IDC_SETUPS_NEW_NAME, IDC_SETUPS_RENAME, IDOK_BUTTON, IDC_SETUPS_NAME}},
    };
    for (const SOrder& order : orders) {
        CRecordingDialog dialog(*res::FindDialogTemplate(order.nTemplate));
        CQtWindow window(dialog);
        ASSERT_TRUE(window.Start());
        // Focus can be checked only in an active window, so the test stops here if activation
        // fails instead of reporting every stop as wrong.
        ASSERT_TRUE(ShowActive(window));
        // Checked after Start, which puts the focus on the first tab stop; checking a radio must
        // not move it, since the walk expects to begin there.
        for (const int nId : order.checked) window.SetCheck(nId, true);
        const std::size_t nLast = order.ids.size() - 1;
        for (std::size_t i = 0; i <= 2 * nLast; ++i) {
            // The index runs up the list and back down. With the four ids of the About template
            // nLast is 3 and i goes from 0 to 6, which gives the indexes 0, 1, 2, 3, 2, 1, 0.
            const int nId = order.ids[i <= nLast ? i : 2 * nLast - i];
            SCOPED_TRACE(nId);
            EXPECT_EQ(QApplication::focusWidget(), window.Control(nId));
            // The key is sent after the check and leads to the next stop. At i equal to nLast the
            // direction turns, so the first Shift+Tab has to undo the wrap; the one sent in the
            // last round is not checked.
            QTest::keyClick(QApplication::focusWidget(), i < nLast ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        // Covers SetCheck too: the radios checked before the walk must not have produced click
        // events either.
        EXPECT_TRUE(dialog.m_clicks.empty()) << "Tab checks nothing";
    }
}

TEST(WindowFocusTest, RadiosTakeTheFocusByClickOnly) {
    CRecordingDialog dialog(res::GeneratorTemplate());
    CQtWindow window(dialog);
    // Qt's own Tab order passes over a ClickFocus widget, so Tab reaches a radio only when
    // something else sets the focus on it.
    EXPECT_EQ(window.Control(res::IDC_WAVE_FIRST)->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(window.Control(res::IDC_PORT_STATUS)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
