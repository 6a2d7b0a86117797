// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <span>
#include <vector>

struct SControlTemplate;
struct SDialogTemplate;

// The radio groups of a template: a control with the group flag starts a group, and the auto
// radio buttons from it up to the next such control belong to it.
class CRadioGroups {
public:
    explicit CRadioGroups(const SDialogTemplate& tmpl);

    // The radio ids of the group that holds nId, in template order; empty when nId is no radio.
    std::span<const int> GroupOf(int nId) const;
    // The group box that frames the group of radio nId: the last box ahead of the group that
    // holds each of its radios and no radio of another group. nullptr when there is none.
    const SControlTemplate* BoxOf(int nId) const;
    // The radio after (nDelta 1) or before (-1) nId in its group, wrapping; nId when alone.
    int Neighbour(int nId, int nDelta) const;

private:
    struct SGroup {
        std::vector<int> ids;
        const SControlTemplate* pBox = nullptr;
    };
    void FindBoxes(const SDialogTemplate& tmpl);

    std::vector<SGroup> m_groups;
    std::map<int, std::size_t> m_groupOfRadio;
};
