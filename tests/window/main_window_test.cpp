// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "generator/generator_dlg.h"
#include "protocol/store_guard.h"
#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_store.h"
#include "ui/setup_dlg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The real panel on real widgets, offscreen, with a scripted port. The poll timer is stopped
// where a test clicks, so that no status query mixes into the bytes it checks.
class MainWindowTest : public ::testing::Test {
protected:
    // QApplication::focusWidget() is null while no window of the application is active, and
    // several tests send their keys to it, so the wait for activation comes last. If it fails, the
    // fatal assertion keeps the test body from running.
    void SetUp() override {
        m_window.Start();
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    // The hooks capture the fixture or locals of a test by reference and are held outside both, so
    // one left set would be called with dangling references.
    void TearDown() override { SetModalHook({}); }
    void StopPolling() { m_window.KillTimer(CGeneratorDlg::kPollTimerId); }

    // Gives null if the control is not a T. Most callers use the result unchecked, so the type
    // asked for must match the id.
    template <class T>
    T* Ctl(int nId) {
        return qobject_cast<T*>(m_window.Control(nId));
    }
    void Click(int nId) { QTest::mouseClick(m_window.Control(nId), Qt::LeftButton); }
    // Selecting the old text first makes the typed keys replace it instead of adding to it.
    void TypeIntoBox(const QString& text) {
        QLineEdit* pBox = Ctl<QLineEdit>(res::IDC_FREQUENCY);
        pBox->setFocus();
        pBox->selectAll();
        QTest::keyClicks(pBox, text);
    }
    // Answers every modal run: message boxes with OK, dialogs with cancel; records their texts.
    void AnswerModals() {
        // A QMessageBox is a QDialog too, so it has to be recognised first. The texts pile up in
        // m_modals in the order of the runs; a test that counts per step clears it itself.
        SetModalHook([this](QDialog& dialog) {
            if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
                m_modals.push_back(pBox->text().toStdString());
                pBox->accept();
            } else {
                m_modals.push_back(dialog.windowTitle().toStdString());
                dialog.reject();
            }
        });
    }

    // The order of these members matters: the port, the store and the setup runner are handed to
    // m_dlg, and m_dlg to m_window. They are built from top to bottom and destroyed in reverse, so
    // the window goes before what it uses.
    CFakePort m_port;
    CFakeStore m_store;
    CSetupRunner m_setup;
    CGeneratorDlg m_dlg{m_port, m_store, &m_setup};
    CQtWindow m_window{m_dlg};
    std::vector<std::string> m_modals;
};

TEST_F(MainWindowTest, BeforeTheFirstRecordNoRadioIsSelected) {
    StopPolling();
    // Twenty consecutive ids, as many as the 8 waves, 4 filters and 8 memories clicked further
    // down. Each must be a radio button, or Ctl gives null here.
    for (int id = res::IDC_WAVE_FIRST; id <= res::IDC_WAVE_FIRST + 19; ++id) {
        EXPECT_FALSE(Ctl<QRadioButton>(id)->isChecked()) << id;
    }
    ASSERT_TRUE(m_dlg.UpdateData(true));
    // An index of -1 means that nothing is selected; 0 would be the first radio of the group.
    EXPECT_EQ(m_dlg.Controls().nWave, -1);
    EXPECT_EQ(m_dlg.Controls().nFilter, -1);
    EXPECT_EQ(m_dlg.Controls().nMemory, -1);
}

// From the start, Tab visits every control once in template order and comes back to the box.
TEST_F(MainWindowTest, TabCyclesOnceThroughEveryControl) {
    StopPolling();
    using namespace res;
    // Each radio group is a single Tab stop, entered at its first button while none is checked.
    // The box comes last because the focus starts there, so the twelfth Tab closes the circle.
    const std::vector<int> order{IDC_SET,        IDC_AMPLITUDE,    IDC_OFFSET,       IDC_SAVE,
                                 IDC_SETUPS,     IDC_OPTIONS,      IDC_PREVIEW,      IDC_EXIT,
                                 IDC_WAVE_FIRST, IDC_FILTER_FIRST, IDC_MEMORY_FIRST, IDC_FREQUENCY};
    for (const int nId : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), m_window.Control(nId)) << nId;
    }
    EXPECT_TRUE(m_port.TakeWritten().empty()) << "moving the focus sends nothing";
}

// Down on the waveform group selects the next waveform and sends its wave select, as a click.
TEST_F(MainWindowTest, DownOnTheWaveGroupSendsTheNextWaveSelect) {
    StopPolling();
    struct SCase {
        int nChecked;  // 0: none
        std::uint8_t waveSelect;
    };
    // With none checked, Tab lands on the first radio and Down moves to the second, 0x32. With the
    // fifth checked (0x34), Tab lands on that one and Down moves to the sixth, 0x35.
    for (const SCase c : {SCase{0, 0x32}, SCase{res::IDC_WAVE_FIRST + 4, 0x35}}) {
        if (c.nChecked) Click(c.nChecked);
        // Drops what the preparing click sent, so that only the bytes of the Down key are counted.
        m_port.TakeWritten();
        // This button stands just before the wave group in the Tab order, so one Tab enters the
        // group.
        m_window.Control(IDOK)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const Bytes out = m_port.TakeWritten();
        ASSERT_EQ(out.size(), 5u) << "wave select, then the frequency command";
        EXPECT_EQ(out[0], c.waveSelect);
        EXPECT_EQ(out[1], 0x53);
    }
}

// Options from the keyboard alone: Tab to it and Space opens it; there Tab reaches both fields,
// a refused number comes back selected to be typed over, and Enter confirms.
TEST_F(MainWindowTest, OptionsWorkFromTheKeyboardAlone) {
    StopPolling();
    // Asks the window for its own focus widget, not the application, so the keys reach the
    // intended window even if another one is active.
    const auto key = [](QWidget* pWindow, Qt::Key k) {
        QTest::keyClick(pWindow->focusWidget(), k);
    };
    const auto type = [](QWidget* pWindow, const char* text) {
        QTest::keyClicks(pWindow->focusWidget(), text);
    };
    std::vector<std::string> messages;
    // The hook is entered a second time while its first call is still running: the Return on port
    // 0 brings up a message box, which the inner call records and closes. Only then does the outer
    // call go on to type 7.
    SetModalHook([&](QDialog& dialog) {
        if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
            messages.push_back(pBox->text().toStdString());
            return QTest::keyClick(pBox, Qt::Key_Return);
        }
        auto* pSetup = qobject_cast<CQtWindow*>(&dialog);
        ASSERT_NE(pSetup, nullptr);
        ASSERT_EQ(dialog.focusWidget(), pSetup->Control(IDOK)) << "it opens on OK";
        key(&dialog, Qt::Key_Tab);  // to the port number, its text selected
        type(&dialog, "0");
        key(&dialog, Qt::Key_Tab);
        type(&dialog, "66");
        key(&dialog, Qt::Key_Return);  // port 0 is refused
        type(&dialog, "7");
        key(&dialog, Qt::Key_Return);
    });
    // The focus starts in the frequency box, and Options is the sixth stop after it: Set,
    // amplitude, offset, Save, Setups, Options.
    for (int i = 0; i < 6; ++i) key(&m_window, Qt::Key_Tab);
    ASSERT_EQ(m_window.focusWidget(), m_window.Control(res::IDC_OPTIONS));
    key(&m_window, Qt::Key_Space);
    // One message, for port 0 only; the second Return has to pass without another.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(m_dlg.Session().Port(), 7);
    // The 66 was typed before the refusal, so the fields must keep their contents through it.
    EXPECT_EQ(m_dlg.Session().State().nSerialChar, 66);
    EXPECT_TRUE(m_window.isVisible());
}

// Enter right after the start is Set, not Exit: the window opens with the focus in the box.
TEST_F(MainWindowTest, EnterRightAfterTheStartSetsTheFrequency) {
    StopPolling();
    EXPECT_EQ(QApplication::focusWidget(), m_window.Control(res::IDC_FREQUENCY));
    // The start value is selected as well, so typing right away replaces it.
    EXPECT_EQ(Ctl<QLineEdit>(res::IDC_FREQUENCY)->selectedText(), QStringLiteral("1000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 1000.0);
}

TEST_F(MainWindowTest, EveryRadioAndButtonReachesItsOperation) {
    StopPolling();
    for (int i = 0; i < 8; ++i) {
        Click(res::IDC_WAVE_FIRST + i);
        const Bytes out = m_port.TakeWritten();
        ASSERT_EQ(out.size(), 5u) << "wave " << i;
        // The third and fourth waves share 0x33: index 2 gives 0x31 + 2 and index 3 gives 0x30 +
        // 3. From there on the byte is one lower than plain counting from 0x31 would give, ending
        // at 0x37 for index 7.
        EXPECT_EQ(out[0], i < 3 ? 0x31 + i : 0x30 + i);
    }
    for (int i = 0; i < 4; ++i) {
        Click(res::IDC_FILTER_FIRST + i);
        EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x46, static_cast<std::uint8_t>(i)}));
    }
    for (int i = 0; i < 8; ++i) {
        Click(res::IDC_MEMORY_FIRST + i);
        // The memory number is part of the command byte itself, 0x70 to 0x77, while a filter
        // follows its command as a second byte.
        EXPECT_EQ(m_port.TakeWritten(), Bytes{static_cast<std::uint8_t>(0x70 + i)});
    }
    Click(res::IDC_SAVE);
    // The guard bytes must follow the save command in the same output, with nothing between or
    // after them.
    Bytes save{0x67};
    save.insert(save.end(), kStoreGuard.begin(), kStoreGuard.end());
    EXPECT_EQ(m_port.TakeWritten(), save);

    TypeIntoBox("1000");
    Click(res::IDC_SET);
    // The last wave clicked, index 7, is still the selected one. The rate goes out high byte
    // first: 0x03 * 256 + 0xE8 = 1000.
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x53, 0x41, 0x03, 0xE8})) << "Serial inv. at 1000 Bd";

    AnswerModals();
    Click(res::IDC_OPTIONS);
    // The dialog behind Options bears the same title as the one behind F1. A single entry also
    // shows that no message box came up with it.
    EXPECT_EQ(m_modals, std::vector<std::string>{"About Kolvane"});
}

TEST_F(MainWindowTest, SliderReleasesSendTheirLevels) {
    StopPolling();
    for (int id : {res::IDC_AMPLITUDE, res::IDC_OFFSET}) {
        QSlider* pSlider = Ctl<QSlider>(id);
        ASSERT_NE(pSlider, nullptr);
        // The middle of both sides lies on the groove whether the slider is horizontal or
        // vertical.
        const QPoint middle(pSlider->width() / 2, pSlider->height() / 2);
        QTest::mousePress(pSlider, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(pSlider, Qt::LeftButton, {}, middle);
        const Bytes out = m_port.TakeWritten();
        // The output is taken only after press and release, so two bytes mean one command for the
        // whole click.
        ASSERT_EQ(out.size(), 2u) << id;
        EXPECT_EQ(out[0], id == res::IDC_AMPLITUDE ? 0x56 : 0x4F);
        // How far a click on the groove moves the handle depends on the widget style, so no exact
        // level is expected.
        EXPECT_NE(out[1], 0) << "the click moved the slider off its start";
    }
}

// Page Up on the amplitude slider: one amplitude command, with the level its label then shows.
TEST_F(MainWindowTest, PageUpOnTheAmplitudeSliderSendsWhatItsLabelShows) {
    StopPolling();
    QSlider* pAmplitude = Ctl<QSlider>(res::IDC_AMPLITUDE);
    pAmplitude->setFocus();
    QTest::keyClick(pAmplitude, Qt::Key_PageUp);
    // 255 / 5 = 51, sent as a single byte after the command.
    EXPECT_EQ(m_port.TakeWritten(), (Bytes{0x56, 51})) << "a page is a fifth of the range";
    EXPECT_EQ(m_window.GetText(res::IDC_AMPLITUDE_TEXT), "0.96");
    EXPECT_EQ(m_dlg.Session().State().nAmplitudeLevel, 51);
    EXPECT_EQ(m_dlg.Session().Wait().nTicks, CGeneratorDlg::kWaitTicks);
}

TEST_F(MainWindowTest, TimerAndAboutEntryReachTheirOperations) {
    // Polling has to run here, so StopPolling comes only after the first tick. The wait processes
    // events, which lets the timer fire, and it looks at m_written without taking the bytes,
    // leaving them for the next check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_port.m_written.empty(); }, 5000));
    EXPECT_EQ(m_port.TakeWritten(), Bytes{0x3F}) << "the first tick asks for a record";
    StopPolling();

    AnswerModals();
    // A right click on the panel opens its menu; the About entry is its last, after a separator.
    bool bSeparatorFirst = false;
    // Queued before the right click because sendEvent returns only once the menu is closed; the
    // callback runs while the menu is open. Its assertions leave just the callback, and
    // bSeparatorFirst then stays false and fails the check after the event.
    QTimer::singleShot(0, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pMenu, nullptr);
        const QList<QAction*> actions = pMenu->actions();
        ASSERT_GE(actions.size(), 2);
        EXPECT_EQ(actions.back()->text(), "&About Kolvane...");
        bSeparatorFirst = actions.at(actions.size() - 2)->isSeparator();
        pMenu->setActiveAction(actions.back());
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    // The event carries the same point twice, in window and in screen coordinates, and the two
    // have to agree.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 m_window.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&m_window, &rightClick);
    EXPECT_TRUE(bSeparatorFirst);
    EXPECT_EQ(m_modals, std::vector<std::string>{"About Kolvane"});
    QTest::keyClick(&m_window, Qt::Key_F1);
    // The list still holds the entry from the menu, so F1 adds the second one.
    EXPECT_EQ(m_modals, (std::vector<std::string>{"About Kolvane", "About Kolvane"}));
}

// The About box's OK closes it, whatever its fields hold: nothing typed there is used.
TEST_F(MainWindowTest, AboutBoxClosesOnOk) {
    StopPolling();
    std::vector<std::string> boxes;
    // Stays -1 if the hook never gets as far as the click, so a failed assertion inside it also
    // fails the result check below.
    int nAboutResult = -1;
    SetModalHook([&](QDialog& dialog) {
        if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
            boxes.push_back(pBox->text().toStdString());
            pBox->accept();
            return;
        }
        auto* pAbout = qobject_cast<CQtWindow*>(&dialog);
        ASSERT_NE(pAbout, nullptr);
        QWidget* pOk = pAbout->Control(IDOK);
        ASSERT_NE(pOk, nullptr);
        QTest::mouseClick(pOk, Qt::LeftButton);
        // A result counts only if the click has really closed the dialog; one that is still
        // visible is reported as -1.
        nAboutResult = dialog.isVisible() ? -1 : dialog.result();
        // Closes a dialog that ignored OK, so that a failure does not leave it open.
        if (dialog.isVisible()) dialog.reject();
    });
    QTest::keyClick(&m_window, Qt::Key_F1);
    EXPECT_EQ(nAboutResult, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(m_store.m_nWrites, 0);
}

TEST_F(MainWindowTest, EnterInTheBoxClicksSetAndKeepsTheWindowOpen) {
    StopPolling();
    Click(res::IDC_WAVE_FIRST);
    m_port.TakeWritten();
    TypeIntoBox("2000");
    QTest::keyClick(Ctl<QLineEdit>(res::IDC_FREQUENCY), Qt::Key_Return);
    // The frequency command is first in the output, so Enter sends no wave select ahead of it.
    EXPECT_EQ(m_port.TakeWritten().front(), 0x53);
    EXPECT_EQ(m_dlg.Session().State().dFrequency, 2000.0);
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(MainWindowTest, ExitClosesOnlyOnAValidBoxAndEscapeAlwaysCloses) {
    StopPolling();
    AnswerModals();
    // One value below the lower bound of 0.2, one above the upper bound of 150000 and one that is
    // no number.
    for (const char* text : {"0.1", "200000", "abc"}) {
        // Makes the count below hold for this value alone.
        m_modals.clear();
        TypeIntoBox(text);
        Click(IDOK);
        EXPECT_EQ(m_modals.size(), 1u) << text;
        EXPECT_TRUE(m_window.isVisible()) << text;
        EXPECT_EQ(m_window.focusWidget(), m_window.Control(res::IDC_FREQUENCY)) << text;
    }
    // The box still holds the refused "abc", so Escape has to close the window without checking
    // it.
    QTest::keyClick(m_window.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(m_window.result(), IDCANCEL);
}

TEST_F(MainWindowTest, ExitAcceptsBothBounds) {
    StopPolling();
    for (const char* text : {"0.2", "150000"}) {
        // The first value closes the window, so the second needs it shown again. The result is
        // reset as well, or the IDOK of the first pass could stand in for that of the second.
        m_window.show();
        m_window.setResult(0);
        TypeIntoBox(text);
        Click(IDOK);
        EXPECT_FALSE(m_window.isVisible()) << text;
        EXPECT_EQ(m_window.result(), IDOK) << text;
    }
}

}  // namespace
