/*
 * Sorts a template's radio ids into groups once, at construction, then answers each lookup through
 * a map from id to group index.
 */
#include "qt/radio_groups.h"

#include "framework/dialog_template.h"

CRadioGroups::CRadioGroups(const SDialogTemplate& tmpl) {
    m_groups.emplace_back();
    for (const SControlTemplate& c : tmpl.controls) {
        // A still empty last group is reused, so flagged controls without radios add none.
        if ((c.flags & ctlflag::kGroup) && !m_groups.back().empty()) m_groups.emplace_back();
        if (c.kind != EControlKind::kRadioButton || c.nId == kNoControlId) continue;
        m_groups.back().push_back(c.nId);
        m_groupOfRadio[c.nId] = m_groups.size() - 1;
    }
}

std::span<const int> CRadioGroups::GroupOf(int nId) const {
    const auto it = m_groupOfRadio.find(nId);
    if (it == m_groupOfRadio.end() || it->second >= m_groups.size()) return {};
    return m_groups[it->second];
}
