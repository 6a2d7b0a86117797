// SPDX-License-Identifier: MIT
#include "tests/support/fake_window.h"

#include <array>
#include <stdexcept>

// Runs a dialog without a real window: it keeps the state of each control by id and turns
// simulated user actions into calls on the dialog. Start must come before any action, because the
// actions go through m_pDialog. An action that changes a control stores the new state first and
// then sends the event, so the handler reads the new value back through this window. Timers fire
// only when a test calls Tick.
CFakeWindow::CFakeWindow(const SDialogTemplate& tmpl) : m_template(tmpl) {
    for (const SControlTemplate& c : tmpl.controls) {
        // Controls without an id of their own can't be addressed and would all fall into one
        // entry.
        if (c.nId == kNoControlId) continue;
        m_controls[c.nId].text = std::string(c.text);
    }
}

bool CFakeWindow::Start(CDialog& dialog) {
    m_pDialog = &dialog;
    // Attached before OnInitDialog, so that the dialog can fill its controls there.
    dialog.AttachWindow(this);
    return dialog.OnInitDialog();
}

CFakeWindow::SControl& CFakeWindow::Control(int nId) {
    auto it = m_controls.find(nId);
    // Throws instead of creating the control, so a wrong id stops the test rather than passing as
    // an empty control.
    if (it == m_controls.end()) throw std::out_of_range("no control " + std::to_string(nId));
    return it->second;
}

const CFakeWindow::SControl& CFakeWindow::Control(int nId) const {
    auto it = m_controls.find(nId);
    if (it == m_controls.end()) throw std::out_of_range("no control " + std::to_string(nId));
    return it->second;
}

void CFakeWindow::SetText(int nId, std::string_view text) {
    SControl& c = Control(nId);
    c.text = text;
    // The caret goes behind the last character: 3 for "abc".
    c.nCaret = static_cast<int>(c.text.size());
}

std::string CFakeWindow::GetText(int nId) const {
    return Control(nId).text;
}
bool CFakeWindow::GetCheck(int nId) const {
    return Control(nId).bChecked;
}
int CFakeWindow::GetSliderPos(int nId) const {
    return Control(nId).nPos;
}

void CFakeWindow::SetSliderRange(int nId, int nMin, int nMax) {
    Control(nId).nMin = nMin;
    Control(nId).nMax = nMax;
}

void CFakeWindow::FocusAndSelect(int nId) {
    m_nFocus = nId;
    m_bSelected = true;
}

void CFakeWindow::MessageBox(std::string_view text, std::string_view caption, EOwner owner) {
    m_messages.push_back({std::string(text), std::string(caption), owner});
    // The message is recorded first, so the callback already finds it in the list.
    if (m_onMessage) m_onMessage(m_messages.back());
}

unsigned CFakeWindow::SetTimer(unsigned nId, unsigned nPeriodMs) {
    // A result of 0 tells the caller that no timer was set. Otherwise an id in use just gets the
    // new period.
    if (m_bTimerFails) return 0;
    m_timers[nId] = nPeriodMs;
    return nId;
}

int CFakeWindow::RunModal(CDialog& dialog) {
    ++m_nModalRuns;
    CFakeWindow child(dialog.GetTemplate());
    child.Start(dialog);
    // Without a script the dialog counts as cancelled, though its OnCancel isn't called.
    const int nResult = m_modalScript ? m_modalScript(dialog, child) : IDCANCEL;
    dialog.DestroyWindow();
    // The child window ends with this function, so the dialog must not keep a pointer to it.
    dialog.AttachWindow(nullptr);
    return nResult;
}

void CFakeWindow::ClickRadio(int nId) {
    std::array<int, 32> ids{};
    // Find the group that holds nId: walk back from it to the control that starts the group.
    int nFirst = nId;
    // With radios 10, 11 and 12 in a group that starts at 10, a click on 12 sets nFirst to 10. The
    // loop below then clears 10 and 11 and checks 12.
    for (const SControlTemplate& c : m_template.controls) {
        if (c.kind == EControlKind::kRadioButton && (c.flags & ctlflag::kGroup)) {
            const int n = RadioGroupIds(m_template, c.nId, ids);
            for (int i = 0; i < n; ++i) {
                if (ids[static_cast<std::size_t>(i)] == nId) nFirst = c.nId;
            }
        }
    }
    const int n = RadioGroupIds(m_template, nFirst, ids);
    for (int i = 0; i < n; ++i) {
        const int id = ids[static_cast<std::size_t>(i)];
        Control(id).bChecked = id == nId;
    }
    Click(nId);
}

void CFakeWindow::Click(int nId) {
    // OK and Cancel go straight to their own handlers and never arrive as a click event.
    if (nId == IDOK) return m_pDialog->OnOK();
    if (nId == IDCANCEL) return m_pDialog->OnCancel();
    m_pDialog->OnEvent(SEvent{EEvent::kClicked, nId});
}

void CFakeWindow::ReleaseSlider(int nId, int nPos) {
    Control(nId).nPos = nPos;
    // The handler may write its answer here; it is dropped. Both locals outlive the call, so the
    // pointers in the event hold while it runs.
    long result = -1;
    const SNotifyHeader header{nId, EEvent::kReleasedCapture};
    m_pDialog->OnEvent(SEvent{EEvent::kReleasedCapture, nId, 0, 0, &header, &result});
}

void CFakeWindow::ScrollSlider(int nId, int nPos) {
    Control(nId).nPos = nPos;
    m_pDialog->OnEvent(SEvent{EEvent::kScrolled, nId});
}

void CFakeWindow::Spin(int nId, int nCaret, long nSteps) {
    Control(nId).nCaret = nCaret;
    m_pDialog->OnEvent(SEvent{EEvent::kSpin, nId, 0, nSteps});
}

void CFakeWindow::Tick(int nTicks) {
    for (int i = 0; i < nTicks; ++i) {
        // A handler may kill its own timer: the ids are taken before any runs.
        std::vector<unsigned> ids;
        // Every timer fires once per tick, whatever its period. The count check below skips one
        // killed by an earlier handler in the same tick, and a timer set by a handler waits for
        // the next tick.
        for (const auto& [id, period] : m_timers) ids.push_back(id);
        for (const unsigned id : ids) {
            if (m_timers.count(id) != 0) m_pDialog->OnEvent(SEvent{EEvent::kTimer, 0, id});
        }
    }
}

void CFakeWindow::TypeLive(int nId, std::string text) {
    Control(nId).text = std::move(text);
    if (FindControl(m_template, nId) &&
        FindControl(m_template, nId)->kind == EControlKind::kComboBox) {
        // Typed text is no longer a choice from the list, even if it equals an item.
        Control(nId).nSelection = -1;
    }
    m_pDialog->OnEvent(SEvent{EEvent::kChanged, nId});
}

void CFakeWindow::Choose(int nId, int nIndex) {
    SetComboSelection(nId, nIndex);
    m_pDialog->OnEvent(SEvent{EEvent::kSelChanged, nId});
}

void CFakeWindow::SetComboItems(int nId, const std::vector<std::string>& items) {
    SControl& control = Control(nId);
    control.items = items;
    // The old index would point into the new list, so the selection is cleared; the text stays.
    control.nSelection = -1;
}

void CFakeWindow::SetComboSelection(int nId, int nIndex) {
    SControl& control = Control(nId);
    // With three items, indexes 0 to 2 are valid. Any other, such as 3 or -1, clears the selection
    // and leaves the text.
    const bool bValid = nIndex >= 0 && static_cast<std::size_t>(nIndex) < control.items.size();
    control.nSelection = bValid ? nIndex : -1;
    if (bValid) control.text = control.items[static_cast<std::size_t>(nIndex)];
}
