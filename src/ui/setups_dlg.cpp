// SPDX-License-Identifier: MIT
#include "ui/setups_dlg.h"

#include <span>

#include "framework/number_text.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

using E = SEventEntry<CSetupsDlg>;
// OnEvent hands this table to DispatchEvent, so a further button needs a row here as well as its
// handler.
constexpr E kEvents[] = {
    {EEvent::kClicked, res::IDC_SETUPS_APPLY, &CSetupsDlg::OnApply},
    {EEvent::kClicked, res::IDC_SETUPS_SAVE, &CSetupsDlg::OnSaveAs},
    {EEvent::kClicked, res::IDC_SETUPS_RENAME, &CSetupsDlg::OnRename},
    {EEvent::kClicked, res::IDC_SETUPS_DELETE, &CSetupsDlg::OnDelete},
};

std::string inQuotes(const std::string& name) {
    return "\"" + name + "\"";
}

// A file that did not parse is shown by its file name with the problem in brackets, since it has
// no setup name to show.
std::string itemText(const setups::SSetupEntry& entry) {
    return entry.bParsed ? entry.name : entry.fileName + " (not a setup: " + entry.problem + ")";
}

}  // namespace

CSetupsDlg::CSetupsDlg(const setups::CSetupStore& store, ISetupTarget& target)
    : CDialog(res::SetupsTemplate()), m_store(store), m_target(target) {}

bool CSetupsDlg::OnEvent(const SEvent& e) {
    return DispatchEvent(*this, std::span<const E>(kEvents), e);
}

bool CSetupsDlg::OnInitDialog() {
    const bool bResult = CDialog::OnInitDialog();
    Refresh("");
    // Broken files are counted apart from the setups: five entries with two broken give "3 setups
    // in", the folder, and "; 2 not a setup, kept."
    std::size_t nBroken = 0;
    for (const setups::SSetupEntry& entry : m_entries) nBroken += entry.bParsed ? 0 : 1;
    const std::size_t nSetups = m_entries.size() - nBroken;
    std::string text = nSetups == 0   ? "No setups yet"
                       : nSetups == 1 ? "1 setup"
                                      : FormatInt(static_cast<int>(nSetups)) + " setups";
    text += " in " + m_store.Folder().string();
    if (nBroken > 0) text += "; " + FormatInt(static_cast<int>(nBroken)) + " not a setup, kept";
    Report(text + ".");
    return bResult;
}

// Reads the store again and fills the list in the order of m_entries, broken files included. That
// keeps a list index valid as an index into m_entries, which Chosen and OnSaveAs rely on, so the
// two may only change together.
void CSetupsDlg::Refresh(const std::string& select) {
    m_entries = m_store.List();
    std::vector<std::string> items;
    // The first entry is the fallback when select is empty or matches no parsed setup; -1 stands
    // for an empty list.
    int nSelect = m_entries.empty() ? -1 : 0;
    for (const setups::SSetupEntry& entry : m_entries) {
        if (entry.bParsed && entry.name == select) nSelect = static_cast<int>(items.size());
        items.push_back(itemText(entry));
    }
    Wnd().SetComboItems(res::IDC_SETUPS_NAME, items);
    Wnd().SetComboSelection(res::IDC_SETUPS_NAME, nSelect);
    // With nothing to select, the text is cleared too, or the name of a setup just deleted could
    // stay in the box.
    if (nSelect < 0) Wnd().SetText(res::IDC_SETUPS_NAME, "");
}

// A list index wins; without one, the text in the box is taken as a name and loaded from the
// store. Either way the caller gets a copy in entry.
bool CSetupsDlg::Chosen(setups::SSetupEntry& entry) {
    const int nIndex = Wnd().GetComboSelection(res::IDC_SETUPS_NAME);
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_entries.size()) {
        entry = m_entries[static_cast<std::size_t>(nIndex)];
    } else {
        const std::string name = Wnd().GetText(res::IDC_SETUPS_NAME);
        std::string error;
        if (name.empty()) {
            MessageBox("Choose a setup first.");
            return false;
        }
        if (!m_store.Load(name, entry.setup, error)) {
            MessageBox(error + ".");
            return false;
        }
        // The loaded setup is marked as parsed to pass the check below, which is meant for broken
        // files picked from the list.
        entry.bParsed = true;
        entry.name = name;
    }
    if (!entry.bParsed) {
        MessageBox(entry.fileName + " is not a setup (" + entry.problem +
                   "); it is left as it is in " + m_store.Folder().string() + ".");
        return false;
    }
    return true;
}

void CSetupsDlg::Report(const std::string& text) {
    Wnd().SetText(res::IDC_SETUPS_STATUS, text);
}

void CSetupsDlg::OnApply() {
    setups::SSetupEntry entry;
    if (!Chosen(entry)) return;
    const std::string error = m_target.Apply(entry.setup);
    if (!error.empty()) {
        MessageBox(error);
        return;
    }
    Report("Applied " + inQuotes(entry.name) + ".");
}

void CSetupsDlg::OnSaveAs() {
    const int nIndex = Wnd().GetComboSelection(res::IDC_SETUPS_NAME);
    // A broken file's list text is no name to save under, so a selected one is turned away before
    // the box is read.
    if (nIndex >= 0 && !m_entries[static_cast<std::size_t>(nIndex)].bParsed) {
        MessageBox("Type a name for the setup.");
        return;
    }
    const std::string name = Wnd().GetText(res::IDC_SETUPS_NAME);
    setups::SSetup current;
    // Asked before the store is touched, so an unknown setting replaces nothing.
    if (!m_target.Current(current)) {
        MessageBox("The generator's setting is not known yet.");
        return;
    }
    setups::SSetup old;
    std::string error;
    // Loaded only to learn whether the name already holds a readable setup, for the wording of the
    // report. It has to precede Save, after which the name would be there in any case; its error
    // text is not shown.
    const bool bReplaced = m_store.Load(name, old, error);
    if (!m_store.Save(name, current, error)) {
        MessageBox(error + ".");
        return;
    }
    Refresh(name);
    Report((bReplaced ? "Replaced " : "Saved ") + inQuotes(name) + ".");
}

void CSetupsDlg::OnRename() {
    setups::SSetupEntry entry;
    if (!Chosen(entry)) return;
    const std::string newName = Wnd().GetText(res::IDC_SETUPS_NEW_NAME);
    std::string error;
    // entry is a copy, so the old name is still at hand for the report after Refresh has replaced
    // m_entries.
    if (!m_store.Rename(entry.name, newName, error)) {
        MessageBox(error + ".");
        // The refused name stays in its box, selected for another try; the box is emptied only
        // after a rename that worked.
        Wnd().FocusAndSelect(res::IDC_SETUPS_NEW_NAME);
        return;
    }
    Wnd().SetText(res::IDC_SETUPS_NEW_NAME, "");
    Refresh(newName);
    Report("Renamed " + inQuotes(entry.name) + " to " + inQuotes(newName) + ".");
}

void CSetupsDlg::OnDelete() {
    setups::SSetupEntry entry;
    if (!Chosen(entry)) return;
    std::string error;
    if (!m_store.Remove(entry.name, error)) {
        MessageBox(error + ".");
        return;
    }
    // No name is asked for, so the first remaining entry becomes the selected one.
    Refresh("");
    Report("Deleted " + inQuotes(entry.name) + ".");
}
