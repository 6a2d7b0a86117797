// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/window.h"

// A window that records every change, built from a dialog's template so that it knows the
// control ids and the template texts. Tests play the user through it.
class CFakeWindow : public IWindow {
public:
    struct SControl {
        std::string text;
        bool bChecked = false;
        int nPos = 0, nMin = 0, nMax = 100, nTickFreq = 0;
        std::string toolTip;
        std::vector<std::string> items;  // of a combo box
        int nSelection = -1;
        int nCaret = 0;
    };
    struct SMessage {
        std::string text, caption;
        EOwner owner;
    };
    // Answers a modal run: gets the dialog with its own fake window, returns the button id.
    using ModalScript = std::function<int(CDialog&, CFakeWindow&)>;

    explicit CFakeWindow(const SDialogTemplate& tmpl);

    // Attaches the dialog and runs its start-up, as the window system does.
    bool Start(CDialog& dialog);

    // The user's side.
    void Type(int nId, std::string text) { SetText(nId, text); }
    // Types as a user does: the dialog hears of every change.
    void TypeLive(int nId, std::string text);
    // Chooses entry nIndex of a combo box.
    void Choose(int nId, int nIndex);
    void ClickRadio(int nId);  // selects it alone in its group, then routes the click
    void Click(int nId);       // routes a button click (IDOK / IDCANCEL as the base does)
    void ReleaseSlider(int nId, int nPos);
    void ScrollSlider(int nId, int nPos);  // a key or the wheel moved it
    // Up, Down, the page keys or the wheel in an edit box, with the caret at nCaret.
    void Spin(int nId, int nCaret, long nSteps);
    void Tick(int nTicks = 1);

    // IWindow.
    bool HasControl(int nId) const override { return m_controls.count(nId) != 0; }
    std::string GetText(int nId) const override;
    void SetText(int nId, std::string_view text) override;
    bool GetCheck(int nId) const override;
    void SetCheck(int nId, bool bChecked) override { Control(nId).bChecked = bChecked; }
    int GetSliderPos(int nId) const override;
    void SetSliderRange(int nId, int nMin, int nMax) override;
    void SetSliderPos(int nId, int nPos) override { Control(nId).nPos = nPos; }
    void SetSliderTickFreq(int nId, int nFreq) override { Control(nId).nTickFreq = nFreq; }
    bool IsBeingChanged(int nId) const override { return m_changing.count(nId) != 0; }
    void FocusAndSelect(int nId) override;
    int GetCaretPos(int nId) const override { return Control(nId).nCaret; }
    void SetCaretPos(int nId, int nPos) override { Control(nId).nCaret = nPos; }
    void SetToolTip(int nId, std::string_view text) override { Control(nId).toolTip = text; }
    void SetComboItems(int nId, const std::vector<std::string>& items) override;
    int GetComboSelection(int nId) const override { return Control(nId).nSelection; }
    void SetComboSelection(int nId, int nIndex) override;
    void MessageBox(std::string_view text, std::string_view caption, EOwner owner) override;
    unsigned SetTimer(unsigned nId, unsigned nPeriodMs) override;
    void KillTimer(unsigned nId) override { m_timers.erase(nId); }
    int RunModal(CDialog& dialog) override;
    void EndDialog(int nResult) override { m_nEndResult = nResult; }
    bool HasSystemMenu() const override { return m_bHasSystemMenu; }
    void AppendSystemMenuSeparator() override { m_systemMenu.push_back({0, "-"}); }
    void AppendSystemMenuItem(unsigned nCommand, std::string_view text) override {
        m_systemMenu.push_back({nCommand, std::string(text)});
    }
    void SetIcon(int nIconId, bool bBig) override { (bBig ? m_nBigIcon : m_nSmallIcon) = nIconId; }

    SControl& Control(int nId);
    const SControl& Control(int nId) const;

    CDialog* m_pDialog = nullptr;
    const SDialogTemplate& m_template;
    std::map<int, SControl> m_controls;
    std::vector<SMessage> m_messages;
    std::map<unsigned, unsigned> m_timers;  // id -> period
    bool m_bTimerFails = false;
    int m_nFocus = 0;
    std::set<int> m_changing;  // controls the user is in the middle of changing
    bool m_bSelected = false;
    int m_nEndResult = 0;  // 0 while open
    bool m_bHasSystemMenu = true;
    std::vector<std::pair<unsigned, std::string>> m_systemMenu;
    int m_nBigIcon = 0, m_nSmallIcon = 0;
    ModalScript m_modalScript;
    int m_nModalRuns = 0;
    // Called for every message box, while it is "open" (ticks may run in it).
    std::function<void(const SMessage&)> m_onMessage;
};
