// SPDX-License-Identifier: MIT
// The Options dialog over the running panel: confirmed, its two fields land in the per-user
// settings file under [Kolvane] and take effect; cancelled, nothing is written.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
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
// Message boxes are answered with OK; their texts go to pMessages when given.
void answerOptions(const QString& port, const QString& serialChar, bool bConfirm,
                   std::vector<std::string>* pMessages = nullptr) {
    SetModalHook([=](QDialog& dialog) {
        if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
            if (pMessages) pMessages->push_back(pBox->text().toStdString());
            pBox->accept();
            return;
        }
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

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The file system's immutable flag (chattr +i): not even root may change or replace the file.
bool setImmutable(const QString& path, bool bOn) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool bDone = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (bDone) {
        flags = bOn ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        bDone = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return bDone;
}

// The panel on the emulator over a settings file of the test's own text, read at the start.
class SettingsFileTest : public PanelTest {
protected:
    bool StartWithFile(const QByteArray& text) {
        if (!m_sim.Start(kStartState)) return false;
        m_pPanel = std::make_unique<CE2ePanel>(m_sim.LinkPath());  // writes [Ports] itself
        if (!writeText(settingsFile(), text)) return false;
        SetModalHook([this](QDialog& dialog) {
            if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) {
                m_startMessages.push_back(pBox->text().toStdString());
            }
            dialog.accept();
        });
        return Panel().Start();
    }
    QByteArray PortsEntry() const { return "COM1=" + m_sim.LinkPath().toUtf8() + "\n"; }

    std::vector<std::string> m_startMessages;
};

TEST_F(SettingsFileTest, AnImmutableFileIsSaidOnOkAndNothingIsClaimedSaved) {
    const QByteArray text = "[Kolvane]\nSentChar=65\n[Ports]\n" + PortsEntry();
    ASSERT_TRUE(StartWithFile(text));
    ASSERT_TRUE(WaitForView(StartStateView()));
    if (!setImmutable(settingsFile(), true)) {
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    std::vector<std::string> messages;
    answerOptions("1", "66", true, &messages);
    Panel().Click(IDC_OPTIONS);
    const QByteArray after = fileText(settingsFile());
    EXPECT_TRUE(setImmutable(settingsFile(), false));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The settings could not be saved in " + settingsFile().toStdString() +
                               ": Operation not permitted.\nPort 1 and serial character 66 are in "
                               "use until the program ends.");
    EXPECT_EQ(after, text);
    // The session uses what the user confirmed.
    EXPECT_EQ(
        Operate([&] { Panel().Click(IDC_WAVE_FIRST + 6); }, 2),
        (std::vector<std::string>{"wave select: code 6",
                                  "frequency: serial char 0x42, bit period 1000 us (1000 Bd)"}));
}

// A file as QSettings reads it: lines ending in a carriage return alone, comments after the
// values. The panel takes the port of its [Ports], and OK changes only the values' lines.
TEST_F(SettingsFileTest, AFileInQSettingsOwnFormIsReadAndKeptAsItWas) {
    const QByteArray ports = "COM1=" + m_sim.LinkPath().toUtf8() + " ; my link\r";
    ASSERT_TRUE(
        StartWithFile("[Kolvane]\rSentChar=65 ; A\rPort=1 ; the adapter\r[Ports]\r" + ports));
    EXPECT_TRUE(m_startMessages.empty());
    EXPECT_TRUE(WaitForView(StartStateView()));

    std::vector<std::string> messages;
    answerOptions("1", "66", true, &messages);
    Panel().Click(IDC_OPTIONS);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fileText(settingsFile()),
              "[Kolvane]\rSentChar=66 ; A\rPort=1 ; the adapter\r[Ports]\r" + ports);
    EXPECT_EQ(stored("Kolvane/SentChar").toInt(), 66);
    EXPECT_EQ(stored("Ports/COM1").toString(), m_sim.LinkPath());
    EXPECT_TRUE(WaitForView(StartStateView()));
}

}  // namespace
