// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "framework/data_exchange.h"
#include "qt/run_top_level.h"
#include "res/resource.h"
#include "tests/qt/window_fixture.h"

namespace {

using namespace res;

// Drives message boxes, modal child dialogs and the top-level run from inside their own event
// loops, then checks what they leave behind. A modal call blocks its caller, so a test first
// installs a callback with SetModalHook; the callback receives the open dialog, inspects it and
// closes it by click or key, and then the blocked call returns. Findings leave the callback
// through captured locals. Timer ticks collected in m_dialog.m_timerIds show that the main window
// stays live while another dialog is open.
constexpr unsigned kTimerId = 7;
constexpr unsigned kTickMs = 10;
// More than one, so a timer that fires a single time does not pass.
constexpr std::size_t kTicksToSee = 3;

// The setup dialog's exchange: a port number from 1 to 20.
class CPortDialog : public CRecordingDialog {
public:
    CPortDialog() : CRecordingDialog(res::SetupTemplate()) {}
    void DoDataExchange(CDataExchange& dx) override {
        // The transfer precedes the range check, so on OK the check sees the number just read: 0
        // brings the message, 12 passes.
        DDX_Text(dx, IDC_SETUP_PORT, m_nPort);
        DDV_MinMaxInt(dx, m_nPort, 1, 20);
    }
    int m_nPort = 0;
};

class ModalTest : public WindowTest {
protected:
    // Waits, inside whatever loop runs, until the main window's timer has ticked a few times.
    bool TicksArrive() {
        // Earlier ticks do not count: with 5 ids already recorded, the wait ends at 8.
        const std::size_t nBefore = m_dialog.m_timerIds.size();
        return WaitUntil([&] { return m_dialog.m_timerIds.size() >= nBefore + kTicksToSee; });
    }
};

TEST_F(ModalTest, TimerTicksUnderItsOwnIdUntilKilled) {
    EXPECT_EQ(m_window.SetTimer(kTimerId, kTickMs), kTimerId);
    ASSERT_TRUE(TicksArrive());
    for (const unsigned nId : m_dialog.m_timerIds) EXPECT_EQ(nId, kTimerId);

    m_window.KillTimer(kTimerId);
    const std::size_t nAfterKill = m_dialog.m_timerIds.size();
    // Ten periods, 100 ms, with events still processed: a timer still alive would add ids here.
    QTest::qWait(10 * kTickMs);
    EXPECT_EQ(m_dialog.m_timerIds.size(), nAfterKill);
}

TEST_F(ModalTest, TimerIdZeroIsRefused) {
    EXPECT_EQ(m_window.SetTimer(0, kTickMs), 0u);
}

// One OK button, no icon, plain text; owned by the window or by nothing.
TEST_F(ModalTest, MessageBoxIsModalWhileTheTimerKeepsTicking) {
    m_window.SetTimer(kTimerId, kTickMs);
    for (const EOwner owner : {EOwner::kWindow, EOwner::kNone}) {
        bool bTicked = false;
        int nRuns = 0;
        SetModalHook([&](QDialog& box) {
            ++nRuns;
            auto& messageBox = dynamic_cast<QMessageBox&>(box);
            EXPECT_TRUE(messageBox.isModal());
            EXPECT_EQ(messageBox.parentWidget(), owner == EOwner::kWindow ? &m_window : nullptr);
            EXPECT_EQ(messageBox.windowTitle(), QStringLiteral("Warning!"));
            EXPECT_EQ(messageBox.text(), QStringLiteral("No <port> & no cable"));
            // As rich text, "<port>" would be taken for a tag and vanish from the message.
            EXPECT_EQ(messageBox.textFormat(), Qt::PlainText);
            EXPECT_EQ(messageBox.icon(), QMessageBox::NoIcon);
            EXPECT_EQ(messageBox.buttons().size(), 1);
            // Must come before the click, which ends the box and with it the loop under test.
            bTicked = TicksArrive();
            QTest::mouseClick(messageBox.button(QMessageBox::Ok), Qt::LeftButton);
        });
        m_window.MessageBox("No <port> & no cable", "Warning!", owner);
        EXPECT_EQ(nRuns, 1);
        EXPECT_TRUE(bTicked);
    }
}

// A modal child on template 100 owned by the main window: the main window's timer goes on, the
// child's validation message opens over it, and the run gives the closing button's id.
TEST_F(ModalTest, ModalChildRunsOverTheTickingWindowUntilItsOKSucceeds) {
    m_window.SetTimer(kTimerId, kTickMs);
    CPortDialog child;
    std::vector<QString> messages;
    bool bTicked = false;
    // Entered twice, one call nested in the other: first for the child, then, during its first OK
    // click, for the validation box.
    SetModalHook([&](QDialog& dialog) {
        if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
            messages.push_back(pBox->text());
            return QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
        }
        auto& window = dynamic_cast<CQtWindow&>(dialog);
        EXPECT_EQ(window.parentWidget(), &m_window);
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_EQ(window.GetText(IDC_SETUP_PORT), "0");  // the start-up showed the member
        bTicked = TicksArrive();

        auto* pOK = qobject_cast<QAbstractButton*>(window.Control(IDOK_BUTTON));
        // Returns after the nested box has been closed, so the checks below see the child after
        // the refusal.
        QTest::mouseClick(pOK, Qt::LeftButton);  // 0 is refused
        EXPECT_TRUE(window.isVisible());
        auto* pPort = qobject_cast<QLineEdit*>(window.Control(IDC_SETUP_PORT));
        EXPECT_EQ(window.focusWidget(), pPort);
        EXPECT_EQ(pPort->selectedText(), QStringLiteral("0"));

        window.SetText(IDC_SETUP_PORT, "12");
        QTest::mouseClick(pOK, Qt::LeftButton);
    });

    EXPECT_EQ(m_window.RunModal(child), IDOK);
    EXPECT_TRUE(bTicked);
    // One refusal, one message: neither showing 0 at start-up nor the second OK with 12 opens a
    // box.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(child.m_nPort, 12);
    EXPECT_EQ(child.m_nDestroyed, 1);
    EXPECT_EQ(child.GetWindow(), nullptr);
    EXPECT_EQ(m_dialog.GetWindow(), &m_window);
}

TEST_F(ModalTest, ModalChildClosedByEscGivesCancelWithoutExchange) {
    CPortDialog child;
    SetModalHook([&](QDialog& dialog) {
        // 5 is within the range, so an exchange on Esc would succeed and show up as m_nPort 5
        // instead of 0.
        dynamic_cast<CQtWindow&>(dialog).SetText(IDC_SETUP_PORT, "5");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(m_window.RunModal(child), IDCANCEL);
    EXPECT_EQ(child.m_nPort, 0);
    EXPECT_EQ(child.m_nDestroyed, 1);
}

// A dialog that ends itself during its start-up never enters a loop.
class CEndAtOnceDialog : public CRecordingDialog {
public:
    CEndAtOnceDialog() : CRecordingDialog(res::SetupTemplate()) {}
    bool OnInitDialog() override {
        Wnd().EndDialog(IDCANCEL);
        return true;
    }
};

TEST_F(ModalTest, DialogEndedDuringItsStartUpReturnsAtOnce) {
    CEndAtOnceDialog child;
    int nHookCalls = 0;
    SetModalHook([&](QDialog&) { ++nHookCalls; });
    EXPECT_EQ(m_window.RunModal(child), IDCANCEL);
    // The hook never saw a dialog, yet the child is still destroyed exactly once.
    EXPECT_EQ(nHookCalls, 0);
    EXPECT_EQ(child.m_nDestroyed, 1);
}

// The main window's run: no owner, the focus on Exit, ended by Exit's OK handling.
TEST(TopLevelTest, RunsTheMainWindowUntilExitAndDestroysIt) {
    CRecordingDialog dialog(res::GeneratorTemplate());
    bool bChecked = false;
    SetModalHook([&](QDialog& window) {
        EXPECT_EQ(window.parentWidget(), nullptr);
        EXPECT_TRUE(window.isVisible());
        // A QDialog is of type Qt::Dialog by default; the main window must be an ordinary window.
        EXPECT_EQ(window.windowType(), Qt::Window);
        EXPECT_EQ(window.focusWidget(), dynamic_cast<CQtWindow&>(window).Control(IDC_EXIT));
        bChecked = true;
        QTest::mouseClick(dynamic_cast<CQtWindow&>(window).Control(IDC_EXIT), Qt::LeftButton);
    });
    EXPECT_EQ(RunTopLevel(dialog), IDOK);
    // The hook refers to this test's locals, so it is removed before they go out of scope.
    SetModalHook({});
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(dialog.m_nOK, 1);
    EXPECT_EQ(dialog.m_nDestroyed, 1);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}

}  // namespace
