// SPDX-License-Identifier: MIT
#include "framework/dialog_template.h"

int RadioGroupIds(const SDialogTemplate& tmpl, int nFirstId, std::span<int> out) {
    const auto& controls = tmpl.controls;
    std::size_t i = 0;
    while (i < controls.size() && controls[i].nId != nFirstId) ++i;
    int nCount = 0;
    for (std::size_t k = i; k < controls.size(); ++k) {
        const SControlTemplate& c = controls[k];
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
