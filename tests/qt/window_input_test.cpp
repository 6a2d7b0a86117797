// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <vector>

#include "framework/app_name.h"
#include "res/resource.h"
#include "tests/qt/window_fixture.h"

namespace {

using namespace res;

// Collects the checked ids in rising order, so expected lists must be written in rising order too.
// Ids of the range that are not checked simply do not appear.
std::vector<int> checkedIn(CQtWindow& window, int nFirst, int nLast) {
    std::vector<int> ids;
    for (int nId = nFirst; nId <= nLast; ++nId) {
        if (window.GetCheck(nId)) ids.push_back(nId);
    }
    return ids;
}

constexpr int kLastMemory = IDC_MEMORY_FIRST + 7;

void clickRadio(QAbstractButton& radio) {
    // Clicks near the left edge, on the indicator. A radio reacts only on its indicator and label,
    // so the centre of a wide control with a short text could miss.
    QTest::mouseClick(&radio, Qt::LeftButton, {}, QPoint(4, radio.height() / 2));
}

TEST_F(WindowTest, GroupsStartEmptyAndAClickSelectsTheRadioAloneInItsGroup) {
    EXPECT_TRUE(checkedIn(m_window, IDC_WAVE_FIRST, kLastMemory).empty());

    struct SStep {
        int nClick;
        std::vector<int> checked;  // over all three groups
    };
    // The steps build on each other. 1005 replaces 1003 in its group, 1009 joins it from the
    // second group, 1019 from the third, and 1012 then replaces 1019 while the other two stay.
    const std::vector<SStep> steps{
        {1003, {1003}},
        {1005, {1005}},
        {1005, {1005}},  // a selected radio stays selected
        {1009, {1005, 1009}},
        {1019, {1005, 1009, 1019}},
        {1012, {1005, 1009, 1012}},
    };
    std::vector<int> clicked;
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.nClick);
        clickRadio(*Ctl<QAbstractButton>(step.nClick));
        clicked.push_back(step.nClick);
        EXPECT_EQ(checkedIn(m_window, IDC_WAVE_FIRST, kLastMemory), step.checked);
        // Every click is expected in the record, including the second one on 1005, which changes
        // no check mark.
        EXPECT_EQ(m_dialog.m_clicks, clicked);
    }
}

TEST_F(WindowTest, SetCheckFromTheProgramCanClearAWholeGroup) {
    clickRadio(*Ctl<QAbstractButton>(1014));
    // A user's click cannot leave a group empty once a radio is selected, so this checks that the
    // program can, by clearing each radio in turn.
    for (int nId = IDC_MEMORY_FIRST; nId <= kLastMemory; ++nId) m_window.SetCheck(nId, false);
    EXPECT_TRUE(checkedIn(m_window, IDC_MEMORY_FIRST, kLastMemory).empty());

    m_window.SetCheck(1016, true);  // no click, so no event
    EXPECT_EQ(checkedIn(m_window, IDC_MEMORY_FIRST, kLastMemory), std::vector<int>{1016});
    EXPECT_EQ(m_dialog.m_clicks, std::vector<int>{1014});
}

TEST_F(WindowTest, StartFocusesTheFirstTabStop) {
    EXPECT_EQ(QApplication::focusWidget(), m_window.Control(IDC_EXIT));
}

TEST_F(WindowTest, EnterInTheEditBoxClicksSetAndDoesNotClose) {
    m_window.SetText(IDC_FREQUENCY, "1234.5");
    m_window.FocusAndSelect(IDC_FREQUENCY);
    auto* pEdit = Ctl<QLineEdit>(IDC_FREQUENCY);
    ASSERT_EQ(QApplication::focusWidget(), pEdit);
    EXPECT_EQ(pEdit->selectedText(), QStringLiteral("1234.5"));

    // Return and the keypad's Enter are different keys in Qt, so both are sent and two clicks on
    // Set are expected.
    QTest::keyClick(pEdit, Qt::Key_Return);
    QTest::keyClick(pEdit, Qt::Key_Enter);
    EXPECT_EQ(m_dialog.m_clicks, (std::vector<int>{IDC_SET, IDC_SET}));
    EXPECT_EQ(m_dialog.m_nOK, 0);
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(WindowTest, ExitRunsTheOKHandlingAndClosesWhenTheExchangeSucceeds) {
    QTest::mouseClick(Ctl<QAbstractButton>(IDC_EXIT), Qt::LeftButton);
    EXPECT_EQ(m_dialog.m_nOK, 1);
    EXPECT_TRUE(m_dialog.m_clicks.empty());  // not an event of the table
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(m_window.result(), IDOK);
}

TEST_F(WindowTest, ExitWithAFailingExchangeShowsTheMessageAndStaysOpenUntilEsc) {
    m_dialog.m_pFailMessage = "Please enter a number.";
    // Set before the click, because the message box opens and is closed while the click is still
    // being handled. The hook refers to the local list, and the fixture's TearDown removes it.
    std::vector<QString> messages;
    SetModalHook([&](QDialog& box) {
        // A cast to a reference throws when the dialog is not a message box, so another kind of
        // dialog cannot pass unnoticed.
        auto& messageBox = dynamic_cast<QMessageBox&>(box);
        messages.push_back(messageBox.windowTitle() + ": " + messageBox.text());
        QTest::mouseClick(messageBox.button(QMessageBox::Ok), Qt::LeftButton);
    });

    QTest::mouseClick(Ctl<QAbstractButton>(IDC_EXIT), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QString::fromStdString(GetAppName()) + ": Please enter a number.");
    EXPECT_TRUE(m_window.isVisible());

    // The failure message is still set at this point, so closing shows that Esc does not depend on
    // the exchange.
    QTest::keyClick(&m_window, Qt::Key_Escape);
    EXPECT_EQ(m_dialog.m_nCancel, 1);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(m_window.result(), IDCANCEL);
}

TEST_F(WindowTest, EscAndTheCloseBoxCancelWithoutExchange) {
    m_dialog.m_pFailMessage = "never shown";  // no exchange runs on cancel
    const std::vector<std::function<void()>> ways{
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [&] { m_window.close(); },
    };
    // Each round closes the window, so the next one shows it again and resets the cancel count.
    // The OK count needs no reset, as it has to stay 0 throughout.
    for (const auto& closeWindow : ways) {
        m_dialog.m_nCancel = 0;
        ASSERT_TRUE(ShowActive(m_window));
        closeWindow();
        EXPECT_EQ(m_dialog.m_nCancel, 1);
        EXPECT_EQ(m_dialog.m_nOK, 0);
        EXPECT_FALSE(m_window.isVisible());
        EXPECT_EQ(m_window.result(), IDCANCEL);
    }
}

TEST_F(WindowTest, F1ReachesTheHelpHandlerFromAnyControl) {
    // Sent once to the window itself and once to the edit box, which must not keep the key, hence
    // the count of 2.
    QTest::keyClick(&m_window, Qt::Key_F1);
    QTest::keyClick(Ctl<QLineEdit>(IDC_FREQUENCY), Qt::Key_F1);
    EXPECT_EQ(m_dialog.m_nHelp, 2);
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(WindowTest, PaintIsRoutedToTheDialog) {
    const int nBefore = m_dialog.m_nPaints;
    // Showing the window may already have painted it, so only the growth counts. grab renders the
    // window at once, without waiting for the screen.
    m_window.grab();
    EXPECT_GT(m_dialog.m_nPaints, nBefore);
}

TEST_F(WindowTest, ContextMenuEndsWithTheAboutEntryAfterASeparator) {
    const std::unique_ptr<QMenu> pMenu = m_window.CreateContextMenu();
    const QList<QAction*> actions = pMenu->actions();
    // Stops the test before the indexing below when the menu is too short for the last two entries
    // to exist.
    ASSERT_GE(actions.size(), 3);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text(), QStringLiteral("&About Kolvane..."));
}

// A right click opens the menu; choosing About routes system command 16 once the menu is shut.
TEST_F(WindowTest, ChoosingAboutInTheContextMenuRoutesTheSystemCommand) {
    bool bMenuSeen = false;
    // Queued before the menu opens: sendEvent returns only after the menu is shut, so this has to
    // run from the menu's own event loop. With no menu open it leaves bMenuSeen false and the test
    // fails.
    QTimer::singleShot(0, &m_window, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu) return;
        bMenuSeen = true;
        pMenu->setActiveAction(pMenu->actions().back());
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    const QPoint at(m_window.width() / 2, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_window.mapToGlobal(at));
    QApplication::sendEvent(&m_window, &event);

    EXPECT_TRUE(bMenuSeen);
    EXPECT_EQ(m_dialog.m_sysCommands, std::vector<unsigned>{IDM_ABOUTBOX});
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(WindowTest, TextsAndToolTipsByControlId) {
    for (const int nId : {IDC_PORT_STATUS, IDC_FREQUENCY, IDC_SET, 1005}) {
        // The text holds an ampersand, markup and a non-ASCII letter, and must come back unchanged
        // from a label, an edit box, a button and a radio.
        m_window.SetText(nId, "Ready... & <b>µ</b>");
        EXPECT_EQ(m_window.GetText(nId), "Ready... & <b>µ</b>");
    }
    m_window.SetToolTip(IDC_FREQUENCY, "port busy");
    EXPECT_EQ(m_window.Control(IDC_FREQUENCY)->toolTip(), QStringLiteral("port busy"));
}

TEST_F(WindowTest, UnknownIdsAreHarmless) {
    constexpr int kNoSuchId = 4242;
    m_window.SetText(kNoSuchId, "x");
    m_window.SetCheck(kNoSuchId, true);
    m_window.SetSliderPos(kNoSuchId, 3);
    m_window.FocusAndSelect(kNoSuchId);
    // Reading an unknown id gives the neutral value of each type: empty text, not checked,
    // position 0.
    EXPECT_EQ(m_window.GetText(kNoSuchId), "");
    EXPECT_FALSE(m_window.GetCheck(kNoSuchId));
    EXPECT_EQ(m_window.GetSliderPos(kNoSuchId), 0);
    EXPECT_EQ(m_window.GetSliderPos(IDC_PORT_STATUS), 0);  // a label is no slider
}

}  // namespace
