// SPDX-License-Identifier: MIT
#include "res/templates.h"

#include <array>

#include "res/resource.h"

namespace res {
namespace {

using K = EControlKind;
using namespace ctlflag;

// Holds the constant layouts of the main window and of the setup dialog in its plain and its
// Options form, and hands them out by reference or by dialog id. Each layout is a table of
// controls joined to a caption, a size and a font. The lookup by id also reaches the two dialogs
// laid out in setups_template.cpp, through their accessor functions. The caption lookup reads the
// main window's own table, so a radio's text has a single source. Nothing here changes at run
// time, so no order of calls is needed.
constexpr unsigned kEditFlags = kTabStop | kBorder | kAutoHScroll;
// Shared by the Peak-pk and Offset sliders, which also have the same top and size (14, 23 by 100),
// so the two stay alike when the flags change.
constexpr unsigned kSliderFlags = kTabStop | kVertical | kTicksBoth | kAutoTicks;
// Face and size are shared by the three templates of this file; setups_template.cpp writes the
// same two values out itself, so a change of font has to be made there too.
constexpr std::string_view kFont = "MS Sans Serif";
constexpr int kFontPoints = 8;

// The radio ids are consecutive because they stand for an index: IDC_WAVE_FIRST + 4 is 1004,
// "Square", and the filters and memory slots count the same way from 1008 and 1012. Moving a radio
// to another id changes what it selects. The first radio of each run carries kGroup, which by
// dialog convention separates the runs from each other. The array size must follow the entries:
// one too many does not compile, but one too few leaves a blank control at the end without any
// message.
constexpr std::array<SControlTemplate, 46> kGeneratorControls{{
    {IDC_EXIT, K::kPushButton, "Exit", 22, 137, 31, 14, kTabStop, "Exit"},
    {kNoControlId, K::kGroupBox, "Output wave", 7, 7, 60, 123, 0, "Output wave"},
    {1000, K::kRadioButton, "Sinus", 14, 15, 47, 14, kGroup, "Sinus"},
    {1001, K::kRadioButton, "Triangle", 14, 29, 47, 14, 0, "Triangle"},
    {1002, K::kRadioButton, "Saw", 14, 43, 47, 14, 0, "Saw"},
    {1003, K::kRadioButton, "Saw inv.", 14, 57, 47, 14, 0, "Saw inv."},
    {1004, K::kRadioButton, "Square", 14, 71, 47, 14, 0, "Square"},
    {1005, K::kRadioButton, "B/W Video", 14, 85, 47, 14, 0, "B/W Video"},
    {1006, K::kRadioButton, "Serial", 14, 99, 47, 14, 0, "Serial"},
    {1007, K::kRadioButton, "Serial inv.", 14, 113, 47, 14, 0, "Serial inv."},
    {kNoControlId, K::kGroupBox, "Frequency/Baud", 70, 7, 127, 38, 0, "Frequency/Baud"},
    {kNoControlId, K::kGroupBox, "Filter", 70, 47, 127, 42, 0, "Filter"},
    {1008, K::kRadioButton, "None", 79, 58, 40, 12, kGroup, "None"},
    {1009, K::kRadioButton, "100 kHz", 141, 58, 40, 12, 0, "100 kHz"},
    {1010, K::kRadioButton, "8 kHz", 79, 73, 40, 12, 0, "8 kHz"},
    {1011, K::kRadioButton, "600 Hz", 141, 73, 40, 12, 0, "600 Hz"},
    {kNoControlId, K::kGroupBox, "Status", 70, 89, 127, 41, 0, "Status"},
    {kNoControlId, K::kGroupBox, "Memory", 70, 130, 206, 27, 0, "Memory"},
    {1012, K::kRadioButton, "1", 74, 140, 18, 10, kGroup, "1"},
    {1013, K::kRadioButton, "2", 95, 140, 18, 10, 0, "2"},
    {1014, K::kRadioButton, "3", 116, 140, 18, 10, 0, "3"},
    {1015, K::kRadioButton, "4", 137, 140, 18, 10, 0, "4"},
    {1016, K::kRadioButton, "5", 158, 140, 18, 10, 0, "5"},
    {1017, K::kRadioButton, "6", 179, 140, 18, 10, 0, "6"},
    {1018, K::kRadioButton, "7", 200, 140, 18, 10, 0, "7"},
    {1019, K::kRadioButton, "8", 221, 140, 18, 10, 0, "8"},
    {kNoControlId, K::kGroupBox, "Peak-pk", 200, 7, 39, 123, 0, "Peak-pk"},
    {kNoControlId, K::kGroupBox, "Offset", 241, 7, 35, 123, 0, "Offset"},
    {IDC_FREQUENCY, K::kEdit, "", 78, 23, 44, 13, kEditFlags, "Frequency/Baud"},
    {IDC_UNIT, K::kLabel, "Hz/Bd", 127, 26, 23, 11, kGroup, "Unit"},
    {IDC_SET, K::kDefPushButton, "Set", 159, 22, 27, 14, kTabStop, "Set"},
    {IDC_AMPLITUDE, K::kTrackbar, "Slider1", 208, 14, 23, 100, kSliderFlags, "Peak-pk"},
    {IDC_OFFSET, K::kTrackbar, "Slider2", 245, 14, 23, 100, kSliderFlags, "Offset"},
    {IDC_SAVE, K::kPushButton, "Save", 244, 137, 26, 14, kTabStop, "Save"},
    {IDC_SETUPS, K::kPushButton, "Setups", 238, 160, 32, 14, kTabStop, "Setups"},
    {IDC_AMPLITUDE_TEXT, K::kLabel, "0.00", 209, 114, 21, 10, kGroup, "Peak-pk level"},
    {IDC_OFFSET_TEXT, K::kLabel, "0.00", 249, 114, 20, 10, kGroup, "Offset level"},
    {IDC_OPTIONS, K::kPushButton, "Options", 151, 106, 34, 14, kTabStop, "Options"},
    {IDC_PORT_STATUS, K::kLabel, "Not ready!", 101, 103, 41, 8, kGroup, "Port status"},
    {kNoControlId, K::kLabel, "Port:", 79, 103, 16, 8, kGroup, "Port:"},
    {kNoControlId, K::kLabel, "Generator:", 79, 116, 35, 9, kGroup, "Generator:"},
    {IDC_GENERATOR_STATUS, K::kLabel, "OFF", 119, 116, 21, 9, kGroup, "Generator status"},
    {IDC_REMOTE_STATUS, K::kLabel, "", 143, 96, 40, 8, kGroup, "Remote clients"},
    // Below the panel: what the output looks like, last in the tab order.
    {kNoControlId, K::kGroupBox, "Output", 7, 176, 269, 86, 0, "Output"},
    {IDC_PREVIEW, K::kPlot, "", 12, 186, 259, 62, kTabStop, "Output preview"},
    {kNoControlId, K::kLabel, "The offset is the centre of the wave.", 12, 250, 259, 8,
     kGroup | kNoPrefix, "The offset is the centre of the wave."},
}};

// Ids are unique within a dialog, not across them: IDC_SETUP_PORT is 1020, the same number as
// IDC_FREQUENCY in the main window, so an id means something only together with its dialog. These
// seven controls come back in kOptionsControls at the same places, except OK, which moves from 43,
// 85 to 120, 172; a layout change here usually belongs there as well.
constexpr std::array<SControlTemplate, 7> kSetupControls{{
    {kNoControlId, K::kIcon, "", 11, 17, 20, 20, 0, "Kolvane", IDR_MAINFRAME},
    {kNoControlId, K::kLabel, "Kolvane Version 1.1", 40, 10, 79, 8, kGroup | kNoPrefix,
     "Kolvane Version 1.1"},
    {IDOK_BUTTON, K::kDefPushButton, "OK", 43, 85, 50, 14, kGroup | kTabStop, "OK"},
    {IDC_SETUP_PORT, K::kEdit, "", 79, 64, 49, 14, kEditFlags, "COM port number:"},
    {kNoControlId, K::kLabel, "COM port number:", 13, 65, 62, 13, kGroup, "COM port number:"},
    {IDC_SETUP_SERIAL_CHAR, K::kEdit, "", 79, 41, 49, 15, kEditFlags, "Serial character:"},
    {kNoControlId, K::kLabel, "Serial character:", 13, 43, 53, 11, kGroup, "Serial character:"},
}};

// The Options use: the fields of template 100 where they are there, then the serial devices.
constexpr std::array<SControlTemplate, 14> kOptionsControls{{
    {kNoControlId, K::kIcon, "", 11, 17, 20, 20, 0, "Kolvane", IDR_MAINFRAME},
    {kNoControlId, K::kLabel, "Kolvane Version 1.1", 40, 10, 79, 8, kGroup | kNoPrefix,
     "Kolvane Version 1.1"},
    {IDOK_BUTTON, K::kDefPushButton, "OK", 120, 172, 50, 14, kGroup | kTabStop, "OK"},
    {IDC_SETUP_PORT, K::kEdit, "", 79, 64, 49, 14, kEditFlags, "COM port number:"},
    {kNoControlId, K::kLabel, "COM port number:", 13, 65, 62, 13, kGroup, "COM port number:"},
    {IDC_SETUP_SERIAL_CHAR, K::kEdit, "", 79, 41, 49, 15, kEditFlags, "Serial character:"},
    {kNoControlId, K::kLabel, "Serial character:", 13, 43, 53, 11, kGroup, "Serial character:"},
    {IDC_SETUP_PORT_DEVICE, K::kLabel, "", 13, 81, 264, 8, kGroup | kNoPrefix,
     "Device of the port number"},
    {kNoControlId, K::kLabel, "Serial device:", 13, 97, 62, 10, kGroup, "Serial device:"},
    {IDC_SETUP_DEVICE, K::kComboBox, "", 79, 95, 160, 14, kGroup | kTabStop, "Serial device"},
    {IDC_SETUP_REFRESH, K::kPushButton, "Refresh", 243, 95, 40, 14, kTabStop, "Refresh"},
    {IDC_SETUP_DIAGNOSIS, K::kLabel, "", 13, 113, 270, 32, kGroup | kNoPrefix, "Port diagnosis"},
    {IDC_SETUP_FIND, K::kPushButton, "Find generator", 13, 149, 66, 14, kTabStop, "Find generator"},
    {IDC_SETUP_PROGRESS, K::kLabel, "", 83, 149, 200, 20, kGroup | kNoPrefix, "Search progress"},
}};

// The size leaves a margin of 7 around the controls: the Output box ends at 7 + 269 = 276 across
// and 176 + 86 = 262 down, against 283 by 269. A control added below it needs a taller window.
constexpr SDialogTemplate kGenerator{
    IDD_GENERATOR_DIALOG, "Kolvane", 283, 269, kFont, kFontPoints, true, true, kGeneratorControls};
// The height follows the OK button, which ends at 85 + 14 = 99, plus a margin of 7.
constexpr SDialogTemplate kSetup{IDD_ABOUTBOX, "About Kolvane", 142,   106,           kFont,
                                 kFontPoints,  false,           false, kSetupControls};

// Has the same caption as kSetup, so the two are told apart by id, 103 against 100. The widest
// rows end at 283 and OK at 172 + 14 = 186, which leaves 7 on the right and below.
constexpr SDialogTemplate kOptions{
    IDD_OPTIONS, "About Kolvane", 290, 193, kFont, kFontPoints, false, false, kOptionsControls};

}  // namespace

// The reference is to a constant with static storage, so a caller may keep it or its address for
// the life of the program.
const SDialogTemplate& OptionsTemplate() {
    return kOptions;
}

const SDialogTemplate& GeneratorTemplate() {
    return kGenerator;
}
const SDialogTemplate& SetupTemplate() {
    return kSetup;
}

// A plain chain of comparisons: a new dialog stays unknown to callers of this function until it
// gets its own line here. The pointers refer to static constants and must not be deleted.
const SDialogTemplate* FindDialogTemplate(int nId) {
    if (nId == IDD_GENERATOR_DIALOG) return &kGenerator;
    if (nId == IDD_ABOUTBOX) return &kSetup;
    if (nId == IDD_OPTIONS) return &kOptions;
    // kSetups and kSlotName are local to their own source file, so their addresses are taken
    // through the accessors, which return references to the constants themselves.
    if (nId == IDD_SETUPS) return &SetupsTemplate();
    if (nId == IDD_SLOT_NAME) return &SlotNameTemplate();
    return nullptr;
}

// Gives the text as the template has it, not what a window shows at the moment: 1004 gives
// "Square", and IDC_GENERATOR_STATUS gives "OFF" whatever the state. An edit field has an empty
// text, so an empty result does not prove that the id is unknown.
std::string_view GeneratorCaption(int nId) {
    const SControlTemplate* pControl = FindControl(GeneratorTemplate(), nId);
    return pControl ? pControl->text : std::string_view();
}

std::string_view LoadString(int nId) {
    // The ampersand marks the letter after it as the access key of the menu entry.
    if (nId == IDS_ABOUTBOX) return "&About Kolvane...";
    return {};
}

}  // namespace res
