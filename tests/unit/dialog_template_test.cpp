// SPDX-License-Identifier: MIT
// Which label names a field of a template: the one beside it on its row, to its left.
#include "framework/dialog_template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "res/resource.h"
#include "res/templates.h"

namespace {

using K = EControlKind;

// A field with a label to its left, one further left and a unit to its right; a field with its
// label above it; a slider whose label sits by its middle; a button with a label beside it; a
// field whose row holds a label far off.
constexpr std::array<SControlTemplate, 12> kControls{{
    {1, K::kEdit, "", 50, 10, 40, 14, 0, "Name"},
    {kNoControlId, K::kLabel, "Far:", 30, 12, 8, 10, 0, "Far:"},
    {6, K::kEdit, "", 80, 160, 40, 14, 0, "Alone"},
    {kNoControlId, K::kLabel, "Off:", 10, 162, 30, 10, 0, "Off:"},
    {kNoControlId, K::kLabel, "Name:", 40, 12, 11, 10, 0, "Name:"},
    {kNoControlId, K::kLabel, "Hz", 92, 12, 20, 10, 0, "Hz"},
    {3, K::kComboBox, "", 50, 40, 60, 14, 0, "List"},
    {kNoControlId, K::kLabel, "Above:", 50, 28, 30, 10, 0, "Above:"},
    {4, K::kTrackbar, "", 50, 70, 20, 60, 0, "Level"},
    {kNoControlId, K::kLabel, "Level:", 10, 95, 30, 10, 0, "Level:"},
    {5, K::kPushButton, "Go", 50, 140, 30, 14, 0, "Go"},
    {kNoControlId, K::kLabel, "Then:", 10, 142, 30, 10, 0, "Then:"},
}};
constexpr SDialogTemplate kTemplate{99, "", 200, 200, "", 8, false, false, kControls};

std::string labelOf(const SDialogTemplate& tmpl, int nId) {
    const SControlTemplate* pLabel = LabelBeside(tmpl, *FindControl(tmpl, nId));
    return pLabel ? std::string(pLabel->text) : "(none)";
}

TEST(DialogTemplateTest, AFieldIsNamedByTheNearestLabelLeftOfItOnItsRow) {
    EXPECT_EQ(labelOf(kTemplate, 1), "Name:") << "not the one further left, not the unit";
    EXPECT_EQ(labelOf(kTemplate, 3), "(none)") << "a label above is on another row";
    EXPECT_EQ(labelOf(kTemplate, 4), "Level:");
    EXPECT_EQ(labelOf(kTemplate, 5), "(none)") << "a button names itself";
    EXPECT_EQ(labelOf(kTemplate, 6), "(none)") << "a label far off is beside something else";
}

TEST(DialogTemplateTest, TheFieldsOfTheProgramsTemplatesHaveTheirLabels) {
    struct SCase {
        const SDialogTemplate& tmpl;
        int nId;
        const char* pLabel;
    };
    const SCase cases[] = {
        {res::SetupTemplate(), res::IDC_SETUP_PORT, "COM port number:"},
        {res::SetupTemplate(), res::IDC_SETUP_SERIAL_CHAR, "Serial character:"},
        {*res::FindDialogTemplate(res::IDD_OPTIONS), res::IDC_SETUP_PORT, "COM port number:"},
        {*res::FindDialogTemplate(res::IDD_OPTIONS), res::IDC_SETUP_SERIAL_CHAR,
         "Serial character:"},
        {*res::FindDialogTemplate(res::IDD_OPTIONS), res::IDC_SETUP_DEVICE, "Serial device:"},
        {res::GeneratorTemplate(), res::IDC_FREQUENCY, "(none)"},  // its unit stands right of it
        {res::GeneratorTemplate(), res::IDC_AMPLITUDE, "(none)"},  // the status labels are far
        {res::GeneratorTemplate(), res::IDC_OFFSET, "(none)"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(labelOf(c.tmpl, c.nId), c.pLabel) << c.tmpl.nId << " " << c.nId;
    }
}

}  // namespace
