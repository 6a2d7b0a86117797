// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "setups/setup_store.h"

// What the Setups dialog works on: the generator's setting now, and a way to send another.
class ISetupTarget {
public:
    virtual ~ISetupTarget() = default;
    // False while the generator's setting is not known.
    virtual bool Current(setups::SSetup& setup) = 0;
    // Sends the setup; empty when it went out, otherwise why not, for the user.
    virtual std::string Apply(const setups::SSetup& setup) = 0;
};

// Template 104: the named setups on the computer, to apply, save the current setting as, rename
// and delete. A file that is not a setup is listed with its fault and left as it is.
class CSetupsDlg : public CDialog {
public:
    CSetupsDlg(const setups::CSetupStore& store, ISetupTarget& target);
    bool OnInitDialog() override;
    bool OnEvent(const SEvent& e) override;

    void OnApply();
    void OnSaveAs();
    void OnRename();
    void OnDelete();

private:
    void Refresh(const std::string& select);
    // The setup chosen in the list or named there; false, with a message, when there is none.
    bool Chosen(setups::SSetupEntry& entry);
    void Report(const std::string& text);

    const setups::CSetupStore& m_store;
    ISetupTarget& m_target;
    std::vector<setups::SSetupEntry> m_entries;  // as the list shows them
};
