// SPDX-License-Identifier: MIT
#include "framework/dialog_template.h"

// Answers questions about a dialog's layout from its template alone, without a window: which radio
// buttons form a group, which control has an id, and which label belongs to a field. The results
// depend on template order or on the controls' rectangles.
int RadioGroupIds(const SDialogTemplate& tmpl, int nFirstId, std::span<int> out) {
    const auto& controls = tmpl.controls;
    std::size_t i = 0;
    while (i < controls.size() && controls[i].nId != nFirstId) ++i;
    int nCount = 0;
    for (std::size_t k = i; k < controls.size(); ++k) {
        const SControlTemplate& c = controls[k];
        // The first control usually carries kGroup itself, so only a later one ends the group.
        if (k != i && (c.flags & ctlflag::kGroup)) break;
        if (c.kind != EControlKind::kRadioButton) continue;
        if (static_cast<std::size_t>(nCount) >= out.size()) break;
        out[static_cast<std::size_t>(nCount++)] = c.nId;
    }
    return nCount;
}

const SControlTemplate* FindControl(const SDialogTemplate& tmpl, int nId) {
    for (const SControlTemplate& c : tmpl.controls) {
        if (c.nId == nId) return &c;
    }
    return nullptr;
}

namespace {

bool isField(const SControlTemplate& c) {
    return c.kind == EControlKind::kEdit || c.kind == EControlKind::kComboBox ||
           c.kind == EControlKind::kTrackbar;
}

}  // namespace

const SControlTemplate* LabelBeside(const SDialogTemplate& tmpl, const SControlTemplate& field) {
    // A label's text may run a unit or two into the field's margin; a label further off than
    // about four characters stands beside something else.
    constexpr int kOverlap = 2, kMaxGap = 16;
    if (!isField(field)) return nullptr;
    const SControlTemplate* pBest = nullptr;
    for (const SControlTemplate& c : tmpl.controls) {
        if (c.kind != EControlKind::kLabel) continue;
        // The label's middle decides the row: y 10 with height 8 gives 14, which lies on a field
        // spanning 8 to 22.
        const int nMiddle = c.y + c.cy / 2;
        const bool bOnRow = nMiddle >= field.y && nMiddle <= field.y + field.cy;
        const int nRight = c.x + c.cx;
        // For a field at x 60 the label's right edge must lie from 44 to 62.
        const bool bLeft =
            c.x < field.x && nRight <= field.x + kOverlap && nRight >= field.x - kMaxGap;
        if (!bOnRow || !bLeft) continue;
        // On equal right edges the earlier label in the template stays.
        if (!pBest || c.x + c.cx > pBest->x + pBest->cx) pBest = &c;
    }
    return pBest;
}
