// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

// A dialog described as data: the window system half builds widgets from it, the fake window
// of the tests reads radio groups and control ids from it.
enum class EControlKind {
    kPushButton,
    kDefPushButton,
    kGroupBox,
    kRadioButton,
    kEdit,
    kLabel,
    kTrackbar,
    kIcon,
    kComboBox,  // a list to choose from that also takes a typed text
    kPlot,      // a picture the program draws from its state, read as an image
};

namespace ctlflag {
inline constexpr unsigned kGroup = 1u << 0;  // starts a group (radio groups, tab groups)
inline constexpr unsigned kTabStop = 1u << 1;
inline constexpr unsigned kBorder = 1u << 2;
inline constexpr unsigned kAutoHScroll = 1u << 3;
inline constexpr unsigned kVertical = 1u << 4;
inline constexpr unsigned kTicksBoth = 1u << 5;
inline constexpr unsigned kAutoTicks = 1u << 6;
inline constexpr unsigned kNoPrefix = 1u << 7;  // '&' shown literally
}  // namespace ctlflag

inline constexpr int kNoControlId = -1;

struct SControlTemplate {
    int nId;  // kNoControlId for labels and boxes without an id
    EControlKind kind;
    std::string_view text;  // caption; for an icon, empty (see nImage)
    int x, y, cx, cy;       // dialog units
    unsigned flags;
    // What a screen reader announces; a text label is announced by what it shows, and this says
    // what that is about.
    std::string_view accessibleName;
    int nImage = 0;  // icon resource of an icon control
};

struct SDialogTemplate {
    int nId;
    std::string_view caption;
    int cx, cy;  // dialog units
    std::string_view fontName;
    int nPointSize;
    bool bMinimizeBox;
    bool bAppWindow;  // own taskbar entry
    std::span<const SControlTemplate> controls;
};

// Controls of the radio group that starts at nFirstId, in template order: the auto radio buttons
// from it up to the next control that starts a group. Returns how many ids were written to out.
int RadioGroupIds(const SDialogTemplate& tmpl, int nFirstId, std::span<int> out);
const SControlTemplate* FindControl(const SDialogTemplate& tmpl, int nId);
// The label that names a field (an edit box, a combo box or a slider): a text label on the
// field's row that ends at its left edge or a little before, the nearest of them; nullptr for
// none.
const SControlTemplate* LabelBeside(const SDialogTemplate& tmpl, const SControlTemplate& field);
