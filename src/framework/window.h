// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CDialog;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class EOwner { kWindow, kNone };

// A dialog's window as the program sees it: controls addressed by id. The Qt half realises it
// over widgets; the tests realise it with a fake that records every change.
class IWindow {
public:
    virtual ~IWindow() = default;

    virtual bool HasControl(int nId) const = 0;
    virtual std::string GetText(int nId) const = 0;
    virtual void SetText(int nId, std::string_view text) = 0;
    virtual bool GetCheck(int nId) const = 0;
    virtual void SetCheck(int nId, bool bChecked) = 0;

    virtual int GetSliderPos(int nId) const = 0;
    virtual void SetSliderRange(int nId, int nMin, int nMax) = 0;
    virtual void SetSliderPos(int nId, int nPos) = 0;
    virtual void SetSliderTickFreq(int nId, int nFreq) = 0;

    // The user is in the middle of changing this control: an edit box that has the focus and
    // holds text typed since the program last set it, a slider whose thumb is held.
    virtual bool IsBeingChanged(int nId) const = 0;

    // Keyboard focus to the control with all of its text selected.
    virtual void FocusAndSelect(int nId) = 0;
    // The caret of an edit box: the number of characters left of it. Setting a text puts it at
    // the end; setting the caret clears the selection.
    virtual int GetCaretPos(int nId) const = 0;
    virtual void SetCaretPos(int nId, int nPos) = 0;
    virtual void SetToolTip(int nId, std::string_view text) = 0;

    // A combo box: its entries and the one chosen (-1: none, or a typed text). Its text is what
    // it shows, chosen or typed.
    virtual void SetComboItems(int nId, const std::vector<std::string>& items) = 0;
    virtual int GetComboSelection(int nId) const = 0;
    virtual void SetComboSelection(int nId, int nIndex) = 0;

    // One OK button, no icon; modal. EOwner::kNone: no owner window.
    virtual void MessageBox(std::string_view text, std::string_view caption, EOwner owner) = 0;

    // Returns the timer id, or 0 when no timer could be made.
    virtual unsigned SetTimer(unsigned nId, unsigned nPeriodMs) = 0;
    virtual void KillTimer(unsigned nId) = 0;

    // Runs another dialog modally, owned by this window; its timers keep ticking meanwhile.
    // Returns the id of the button that closed it (IDOK, IDCANCEL).
    virtual int RunModal(CDialog& dialog) = 0;
    virtual void EndDialog(int nResult) = 0;

    // The window's system menu, or where the window system owns it, the nearest stand-in.
    virtual bool HasSystemMenu() const = 0;
    virtual void AppendSystemMenuSeparator() = 0;
    virtual void AppendSystemMenuItem(unsigned nCommand, std::string_view text) = 0;
    virtual void SetIcon(int nIconId, bool bBig) = 0;
};
