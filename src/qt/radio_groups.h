#pragma once

#include <map>
#include <span>
#include <vector>

struct SDialogTemplate;

// The radio groups of a template: a control with the group flag starts a group, and the auto
// radio buttons from it up to the next such control belong to it.
class CRadioGroups {
public:
    explicit CRadioGroups(const SDialogTemplate& tmpl);

    // The radio ids of the group that holds nId, in template order; empty when nId is no radio.
    std::span<const int> GroupOf(int nId) const;

private:
    std::vector<std::vector<int>> m_groups;
    std::map<int, std::size_t> m_groupOfRadio;
};
