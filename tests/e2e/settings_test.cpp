// The Options dialog over the running panel: confirmed, its two fields land in the per-user
// settings file under [Kolvane] and take effect; cancelled, nothing is written.
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "framework/app_name.h"
#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/e2e/panel_fixture.h"
#include "tests/e2e/wait_limits.h"

namespace {

using namespace res;

// Plays the user in the Options dialog: types the two fields and clicks OK, or presses Esc.
void answerOptions(const QString& port, const QString& serialChar, bool bConfirm) {
    SetModalHook([=](QDialog& dialog) {
        auto* pWindow = qobject_cast<CQtWindow*>(&dialog);
        if (!pWindow || !pWindow->Control(IDC_SETUP_SERIAL_CHAR)) {
            dialog.reject();  // not the Options dialog
            return;
        }
        for (const auto& [nId, text] :
             {std::pair{IDC_SETUP_PORT, port}, std::pair{IDC_SETUP_SERIAL_CHAR, serialChar}}) {
            auto* pEdit = qobject_cast<QLineEdit*>(pWindow->Control(nId));
            if (!pEdit) continue;
            pEdit->setFocus(Qt::TabFocusReason);
            pEdit->selectAll();
            QTest::keyClicks(pEdit, text);
        }
        if (!bConfirm) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        QWidget* pOk = pWindow->Control(IDOK_BUTTON);
        if (pOk) QTest::mouseClick(pOk, Qt::LeftButton, {}, pOk->rect().center());
    });
}

QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brevkon/" +
           QString::fromStdString(GetAppName()) + ".conf";
}

QVariant stored(const QString& key) {
    return QSettings(settingsFile(), QSettings::IniFormat).value(key);
}

TEST_F(PanelTest, ConfirmedOptionsAreWrittenAndUsed) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    ASSERT_EQ(QDir::cleanPath(Panel().Store().Location()), QDir::cleanPath(settingsFile()));
    EXPECT_FALSE(stored("Kolvane/Port").isValid());

    answerOptions("1", "66", true);
    Panel().Click(IDC_OPTIONS);
    EXPECT_EQ(stored("Kolvane/Port").toInt(), 1);
    EXPECT_EQ(stored("Kolvane/SentChar").toInt(), 66);
    // The same port: the link stays as it was, and the serial waves send the new character.
    EXPECT_EQ(Panel().View().port, "Ready...");
    EXPECT_EQ(
        Operate([&] { Panel().Click(IDC_WAVE_FIRST + 6); }, 2),
        (std::vector<std::string>{"wave select: code 6",
                                  "frequency: serial char 0x42, bit period 1000 us (1000 Bd)"}));

    // Another port, with no device behind it.
    answerOptions("3", "66", true);
    Panel().Click(IDC_OPTIONS);
    EXPECT_EQ(stored("Kolvane/Port").toInt(), 3);
    EXPECT_EQ(Panel().View().port, "Not ready!");
}

TEST_F(PanelTest, CancelledOptionsWriteNothing) {
    ASSERT_TRUE(StartBoth());
    ASSERT_TRUE(WaitForView(StartStateView()));
    answerOptions("7", "90", false);
    Panel().Click(IDC_OPTIONS);
    EXPECT_FALSE(stored("Kolvane/Port").isValid());
    EXPECT_FALSE(stored("Kolvane/SentChar").isValid());
    EXPECT_EQ(Panel().View(), StartStateView());
}

}  // namespace
