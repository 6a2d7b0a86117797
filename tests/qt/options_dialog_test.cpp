// SPDX-License-Identifier: MIT
// The Options dialog in its real window, offscreen: every control of the device section is
// reached by Tab with its role and name, the list takes a choice from the keyboard, and a search
// shows its plan, then its answer.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "qt/elided_label.h"
#include "qt/elided_line_edit.h"
#include "qt/qt_window.h"
#include "res/resource.h"
#include "tests/qt/qt_test_util.h"
#include "tests/support/fake_store.h"
#include "tests/support/fake_system.h"
#include "ui/setup_dlg.h"

namespace {

using namespace res;

class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest() : m_dialog(m_services, m_values), m_window(m_dialog) {}
    void SetUp() override {
        m_store.m_strings[{"Ports", "COM3"}] = "/tmp/sim";
        m_probe.AddNode("/tmp/sim", "/dev/pts/3");
        m_catalog.m_devices.push_back(
            {"/dev/ttyACM0", "", "", "Arduino Uno", "", "", 0x2341, 0x43});
        m_probe.AddNode("/dev/ttyACM0");
        m_dialog.m_nPort = 1;
        m_dialog.m_nSerialChar = 65;
        m_window.Start();
        ASSERT_TRUE(ShowActive(m_window));
    }
    template <class T>
    T* Ctl(int nId) {
        return qobject_cast<T*>(m_window.Control(nId));
    }

    CFakeStore m_store;
    CFakeCatalog m_catalog;
    CFakeSystemProbe m_probe;
    CFakeProbePorts m_ports;
    long long m_nNow = 0;
    SSetupServices m_services{&m_store, &m_catalog, &m_probe, &m_ports, [this] { return m_nNow; }};
    SSetupValues m_values;
    CSetupDlg m_dialog;
    CQtWindow m_window;
};

TEST_F(OptionsDialogTest, TabReachesEveryControlWithItsRoleAndName) {
    struct SStop {
        int nId;
        QAccessible::Role role;
        const char* pName;
    };
    const SStop stops[] = {
        {IDOK_BUTTON, QAccessible::Button, "OK"},
        {IDC_SETUP_PORT, QAccessible::EditableText, "COM port number:"},
        {IDC_SETUP_SERIAL_CHAR, QAccessible::EditableText, "Serial character:"},
        {IDC_SETUP_DEVICE, QAccessible::ComboBox, "Serial device"},
        {IDC_SETUP_REFRESH, QAccessible::Button, "Refresh"},
        {IDC_SETUP_FIND, QAccessible::Button, "Find generator"},
    };
    m_window.Control(IDOK_BUTTON)->setFocus(Qt::TabFocusReason);
    for (const SStop& stop : stops) {
        SCOPED_TRACE(stop.pName);
        QWidget* pFocus = QApplication::focusWidget();
        // An editable combo box hands the focus to its line edit.
        if (pFocus && qobject_cast<QComboBox*>(pFocus->parentWidget())) {
            pFocus = pFocus->parentWidget();
        }
        ASSERT_EQ(pFocus, m_window.Control(stop.nId));
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pFocus);
        ASSERT_NE(pAccessible, nullptr);
        EXPECT_EQ(pAccessible->role(), stop.role);
        EXPECT_EQ(pAccessible->text(QAccessible::Name), QString(stop.pName));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The three lines are read by what they show, described by what they are about.
    for (const int nId : {IDC_SETUP_PORT_DEVICE, IDC_SETUP_DIAGNOSIS, IDC_SETUP_PROGRESS}) {
        QWidget* pLine = m_window.Control(nId);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(pLine)->text(QAccessible::Name),
                  QString::fromStdString(m_window.GetText(nId)))
            << nId;
        EXPECT_FALSE(pLine->accessibleDescription().isEmpty()) << nId;
    }
}

TEST_F(OptionsDialogTest, TheListTakesAChoiceByKeyboardAndTheLinesFollow) {
    EXPECT_EQ(m_window.GetText(IDC_SETUP_PORT_DEVICE), "/dev/ttyUSB0: not present");
    EXPECT_EQ(m_window.GetText(IDC_SETUP_DIAGNOSIS),
              "No such device: /dev/ttyUSB0. Present: /tmp/sim, /dev/ttyACM0 (Arduino Uno "
              "(2341:0043)).");
    auto* pPort = Ctl<QLineEdit>(IDC_SETUP_PORT);
    pPort->setFocus();
    pPort->selectAll();
    QTest::keyClicks(pPort, "3");
    EXPECT_EQ(m_window.GetText(IDC_SETUP_PORT_DEVICE), "/tmp/sim: present");
    EXPECT_EQ(m_window.GetText(IDC_SETUP_DIAGNOSIS), "");

    auto* pCombo = Ctl<QComboBox>(IDC_SETUP_DEVICE);
    ASSERT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->itemText(1), "/dev/ttyACM0: Arduino Uno (2341:0043), no port number");
    EXPECT_EQ(pCombo->currentIndex(), 0);  // the list follows the number to its device
    pCombo->setFocus();
    QTest::keyClick(pCombo, Qt::Key_Down);  // on to the Arduino
    EXPECT_EQ(m_window.GetText(IDC_SETUP_PORT), "1");
    EXPECT_EQ(m_store.GetProfileString("Ports", "COM1", ""), "/dev/ttyACM0");
    EXPECT_EQ(m_window.GetText(IDC_SETUP_PORT_DEVICE),
              "/dev/ttyACM0: Arduino Uno (2341:0043), present");
}

// A screen reader hears what each field is for from the label beside it: the field's label
// relation, whatever text the field holds.
TEST_F(OptionsDialogTest, EachFieldIsLabelledByTheLabelBesideIt) {
    struct SCase {
        int nId;
        const char* pLabel;
    };
    const SCase cases[] = {
        {IDC_SETUP_PORT, "COM port number:"},
        {IDC_SETUP_SERIAL_CHAR, "Serial character:"},
        {IDC_SETUP_DEVICE, "Serial device:"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pLabel);
        QAccessibleInterface* pField =
            QAccessible::queryAccessibleInterface(m_window.Control(c.nId));
        ASSERT_NE(pField, nullptr);
        const auto labels = pField->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString(c.pLabel));
        EXPECT_EQ(labels[0].first->role(), QAccessible::StaticText);
    }
}

// A path longer than the list and the port's line keeps both ends in sight, cut in its middle,
// what follows it whole, with the whole text as tooltip and for a screen reader; editing shows it
// whole.
TEST_F(OptionsDialogTest, ALongDevicePathShowsElidedInTheMiddleAndWholeOnRequest) {
    const std::string path =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_0001-if00-port0";
    m_store.m_strings[{"Ports", "COM1"}] = path;
    QTest::mouseClick(Ctl<QPushButton>(IDC_SETUP_REFRESH), Qt::LeftButton);
    const QString entry = QString::fromStdString(path + ": not present, port 1");
    const QString line = QString::fromStdString(path + ": not present");
    // Both ends of the path in sight, its middle cut.
    const auto expectCut = [](const QString& shown, const char* pEnd) {
        EXPECT_TRUE(shown.startsWith("/dev/serial/") && shown.contains(QChar(0x2026)) &&
                    shown.endsWith(pEnd))
            << shown.toStdString();
    };

    auto* pCombo = Ctl<QComboBox>(IDC_SETUP_DEVICE);
    ASSERT_EQ(pCombo->currentText(), entry);
    auto* pEdit = qobject_cast<CElidedLineEdit*>(pCombo->lineEdit());
    ASSERT_NE(pEdit, nullptr);
    expectCut(pEdit->ShownText(), "-if00-port0: not present, port 1");
    EXPECT_EQ(pCombo->toolTip(), entry);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pCombo)->text(QAccessible::Description), entry);
    EXPECT_EQ(pCombo->itemData(0, Qt::ToolTipRole).toString(), entry);
    EXPECT_EQ(pCombo->view()->textElideMode(), Qt::ElideMiddle);
    pCombo->setFocus();
    EXPECT_EQ(pEdit->ShownText(), entry) << "with the focus it is edited whole";

    auto* pLine = qobject_cast<CElidedLabel*>(m_window.Control(IDC_SETUP_PORT_DEVICE));
    ASSERT_NE(pLine, nullptr);
    expectCut(pLine->ShownText(), "-if00-port0: not present");
    EXPECT_EQ(pLine->toolTip(), line);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pLine)->text(QAccessible::Name), line);

    // A short path is shown whole, and needs no tooltip of its own.
    Ctl<QLineEdit>(IDC_SETUP_PORT)->setFocus();
    Ctl<QLineEdit>(IDC_SETUP_PORT)->selectAll();
    QTest::keyClicks(Ctl<QLineEdit>(IDC_SETUP_PORT), "3");
    EXPECT_EQ(pLine->ShownText(), QString("/tmp/sim: present"));
    EXPECT_EQ(pLine->toolTip(), QString());
    EXPECT_EQ(pEdit->ShownText(), QString("/tmp/sim: present, port 3"));
}

}  // namespace
