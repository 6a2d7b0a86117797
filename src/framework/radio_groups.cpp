// SPDX-License-Identifier: MIT
#include "framework/radio_groups.h"

#include <algorithm>

#include "framework/dialog_template.h"

namespace {

// Edges may touch: a control at x 20 and 40 wide lies inside a box at x 10 and 50 wide, since both
// end at 60.
bool contains(const SControlTemplate& box, const SControlTemplate& c) {
    return c.x >= box.x && c.y >= box.y && c.x + c.cx <= box.x + box.cx &&
           c.y + c.cy <= box.y + box.cy;
}

}  // namespace

CRadioGroups::CRadioGroups(const SDialogTemplate& tmpl) {
    // One group exists from the start, so that back() is valid and radios ahead of the first group
    // flag have a place.
    m_groups.emplace_back();
    for (const SControlTemplate& c : tmpl.controls) {
        // A group without radios is reused, so flagged controls that bring no radios don't pile up
        // empty groups.
        if ((c.flags & ctlflag::kGroup) && !m_groups.back().ids.empty()) m_groups.emplace_back();
        if (c.kind != EControlKind::kRadioButton || c.nId == kNoControlId) continue;
        m_groups.back().ids.push_back(c.nId);
        // An index, not a pointer: m_groups may move its elements as it grows.
        m_groupOfRadio[c.nId] = m_groups.size() - 1;
    }
    FindBoxes(tmpl);
}

void CRadioGroups::FindBoxes(const SDialogTemplate& tmpl) {
    const auto radio = [&](int nId) { return FindControl(tmpl, nId); };
    for (SGroup& group : m_groups) {
        if (group.ids.empty()) continue;
        const SControlTemplate* pFirst = radio(group.ids.front());
        for (const SControlTemplate& c : tmpl.controls) {
            // Compares addresses, so the loop stops only if FindControl returns the element of
            // tmpl.controls itself.
            if (&c == pFirst) break;
            if (c.kind != EControlKind::kGroupBox) continue;
            const bool bHoldsGroup = std::all_of(group.ids.begin(), group.ids.end(), [&](int nId) {
                return radio(nId) && contains(c, *radio(nId));
            });
            const bool bHoldsOthers =
                std::any_of(m_groupOfRadio.begin(), m_groupOfRadio.end(), [&](const auto& entry) {
                    return &m_groups[entry.second] != &group && radio(entry.first) &&
                           contains(c, *radio(entry.first));
                });
            // The search goes on after a match, so of nested boxes listed from the outside in, the
            // inner one wins. pBox points into the template, whose controls must stay in place
            // while BoxOf is in use.
            if (bHoldsGroup && !bHoldsOthers) group.pBox = &c;
        }
    }
}

std::span<const int> CRadioGroups::GroupOf(int nId) const {
    const auto it = m_groupOfRadio.find(nId);
    if (it == m_groupOfRadio.end() || it->second >= m_groups.size()) return {};
    return m_groups[it->second].ids;
}

const SControlTemplate* CRadioGroups::BoxOf(int nId) const {
    const auto it = m_groupOfRadio.find(nId);
    if (it == m_groupOfRadio.end() || it->second >= m_groups.size()) return nullptr;
    return m_groups[it->second].pBox;
}

int CRadioGroups::Neighbour(int nId, int nDelta) const {
    const std::span<const int> group = GroupOf(nId);
    const auto it = std::find(group.begin(), group.end(), nId);
    if (it == group.end()) return nId;
    const long long nSize = static_cast<long long>(group.size());
    // Only the sign of nDelta counts; 0 moves forward.
    const long long nAt = (it - group.begin()) + (nDelta < 0 ? -1 : 1);
    // % keeps the sign of its left side, hence the added nSize: in a group of three, the step back
    // from the first radio gives -1, which becomes 2, the last one.
    return group[static_cast<std::size_t>((nAt % nSize + nSize) % nSize)];
}
