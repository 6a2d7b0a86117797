// SPDX-License-Identifier: MIT
// What assistive technology reads of the window, through QAccessible: role, name, state and value
// of each kind of control. The events that tell a screen reader of a change need a platform with
// accessibility; they are tested over AT-SPI (tests/atspi).
#include <QAccessible>

#include "res/resource.h"
#include "tests/qt/window_fixture.h"

namespace {

using namespace res;

QAccessibleInterface* accessibleOf(QWidget* pWidget) {
    return QAccessible::queryAccessibleInterface(pWidget);
}

using AccessibilityTest = WindowTest;

TEST_F(AccessibilityTest, EachKindOfControlHasItsRoleNameAndState) {
    struct SCase {
        int nId;
        QAccessible::Role role;
        const char* name;
        const char* description;
        bool bFocusable;
    };
    const SCase cases[] = {
        {IDC_EXIT, QAccessible::Button, "Exit", "", true},
        {1004, QAccessible::RadioButton, "Square", "", true},
        {1009, QAccessible::RadioButton, "100 kHz", "", true},
        {1019, QAccessible::RadioButton, "8", "", true},
        {IDC_FREQUENCY, QAccessible::EditableText, "Frequency/Baud", "", true},
        {IDC_SET, QAccessible::Button, "Set", "", true},
        {IDC_AMPLITUDE, QAccessible::Slider, "Peak-pk", "", true},
        {IDC_OFFSET, QAccessible::Slider, "Offset", "", true},
        // Value labels: named by what they show, described by what it is.
        {IDC_AMPLITUDE_TEXT, QAccessible::StaticText, "0.00", "Peak-pk level", false},
        {IDC_OFFSET_TEXT, QAccessible::StaticText, "0.00", "Offset level", false},
        {IDC_PORT_STATUS, QAccessible::StaticText, "Not ready!", "Port status", false},
        {IDC_GENERATOR_STATUS, QAccessible::StaticText, "OFF", "Generator status", false},
        {IDC_UNIT, QAccessible::StaticText, "Hz/Bd", "Unit", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* pAccessible = accessibleOf(m_window.Control(c.nId));
        ASSERT_NE(pAccessible, nullptr);
        EXPECT_EQ(pAccessible->role(), c.role);
        EXPECT_EQ(pAccessible->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(pAccessible->text(QAccessible::Description), QString::fromUtf8(c.description));
        EXPECT_EQ(pAccessible->state().focusable, c.bFocusable);
    }
}

// "Output wave, Square, radio button, checked": the group box is the radio's parent and label.
TEST_F(AccessibilityTest, RadiosAreCheckedRadioButtonsInTheirGroupBox) {
    struct SCase {
        int nId;
        const char* group;
    };
    for (const SCase& c :
         {SCase{1004, "Output wave"}, SCase{1010, "Filter"}, SCase{1015, "Memory"}}) {
        SCOPED_TRACE(c.group);
        QAccessibleInterface* pRadio = accessibleOf(m_window.Control(c.nId));
        EXPECT_TRUE(pRadio->state().checkable);
        EXPECT_FALSE(pRadio->state().checked);
        m_window.SetCheck(c.nId, true);
        EXPECT_TRUE(pRadio->state().checked);

        QAccessibleInterface* pParent = pRadio->parent();
        ASSERT_NE(pParent, nullptr);
        EXPECT_EQ(pParent->role(), QAccessible::Grouping);
        EXPECT_EQ(pParent->text(QAccessible::Name), QString::fromUtf8(c.group));
        const auto labels = pRadio->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString::fromUtf8(c.group));
    }
}

TEST_F(AccessibilityTest, SlidersAndTheBoxGiveTheirValues) {
    m_window.SetSliderRange(IDC_AMPLITUDE, 0, 255);
    m_window.SetSliderPos(IDC_AMPLITUDE, 202);
    QAccessibleValueInterface* pValue =
        accessibleOf(m_window.Control(IDC_AMPLITUDE))->valueInterface();
    ASSERT_NE(pValue, nullptr);
    EXPECT_EQ(pValue->currentValue().toInt(), 202);
    EXPECT_EQ(pValue->maximumValue().toInt(), 255);

    m_window.SetText(IDC_FREQUENCY, "999.901");
    QAccessibleInterface* pBox = accessibleOf(m_window.Control(IDC_FREQUENCY));
    EXPECT_EQ(pBox->text(QAccessible::Value), QStringLiteral("999.901"));
}

// A value label is read by what it shows now.
TEST_F(AccessibilityTest, ALabelsNameFollowsItsText) {
    for (const int nId : {IDC_GENERATOR_STATUS, IDC_PORT_STATUS, IDC_AMPLITUDE_TEXT, IDC_UNIT}) {
        m_window.SetText(nId, "ON  ");
        EXPECT_EQ(accessibleOf(m_window.Control(nId))->text(QAccessible::Name),
                  QStringLiteral("ON  "));
    }
}

}  // namespace
