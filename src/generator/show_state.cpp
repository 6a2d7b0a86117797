// SPDX-License-Identifier: MIT
// The view: the session's state on the controls, the part that changed, whoever changed it.
// A control the user is in the middle of changing keeps what the user has.
#include "generator/generator_dlg.h"
#include "generator/panel_extras.h"
#include "protocol/levels.h"
#include "res/resource.h"

namespace {
constexpr const char* kGeneratorOn = "ON  ";
constexpr const char* kGeneratorOff = "OFF ";
}  // namespace

void CGeneratorDlg::OnTimer(unsigned) {
    m_session.Tick();
    // After the tick's read, so that the acknowledgement of what goes out now is read next tick.
    RunHeldBackSteps();
}

void CGeneratorDlg::ShowState(unsigned nChanges) {
    if (!GetWindow()) return;
    const SSessionState& s = m_session.State();
    if (m_pExtras) m_pExtras->StateShown(Wnd(), s);
    if ((nChanges & kChangeLink) != 0) ShowLinkState();
    if ((nChanges & kChangeOn) != 0) {
        Wnd().SetText(res::IDC_GENERATOR_STATUS, s.bGeneratorOn ? kGeneratorOn : kGeneratorOff);
    }
    ShowLevels(nChanges);
    if ((nChanges & (kChangeWave | kChangeFrequency)) != 0) {
        Wnd().SetText(res::IDC_UNIT, s.bSerial ? "Bd" : "Hz");
    }
    if ((nChanges & kChangeWave) != 0) m_controls.nWave = s.nWave;
    if ((nChanges & kChangeFilter) != 0) m_controls.nFilter = s.nFilter;
    if ((nChanges & kChangeMemory) != 0) m_controls.nMemory = s.nMemory;
    if ((nChanges & kChangeFrequency) != 0) m_controls.dFrequency = s.dShown;
    const unsigned nRadios = m_bOwnClick ? 0U : (kChangeFilter | kChangeMemory);
    if ((nChanges & (kChangeWave | kChangeFrequency | nRadios)) == 0) return;
    // A record leaves a box the user is typing in alone; its value shows with the next refresh.
    m_bKeepTypedFrequency =
        (nChanges & kChangeRecord) != 0 && Wnd().IsBeingChanged(res::IDC_FREQUENCY);
    UpdateData(false);
    m_bKeepTypedFrequency = false;
}

// A record leaves a slider the user holds as it is; an operation's level shows on the label at
// once and on the slider unless the user holds it.
void CGeneratorDlg::ShowLevels(unsigned nChanges) {
    const SSessionState& s = m_session.State();
    const bool bRecord = (nChanges & kChangeRecord) != 0;
    if ((nChanges & kChangeOffset) != 0) {
        const bool bHeld = Wnd().IsBeingChanged(res::IDC_OFFSET);
        if (!bHeld) Wnd().SetSliderPos(res::IDC_OFFSET, levels::OffsetPosition(s.nOffsetLevel));
        if (!bHeld || !bRecord) {
            Wnd().SetText(res::IDC_OFFSET_TEXT, levels::OffsetText(s.nOffsetLevel).c_str());
        }
    }
    if ((nChanges & kChangeAmplitude) != 0) {
        const bool bHeld = Wnd().IsBeingChanged(res::IDC_AMPLITUDE);
        if (!bHeld) {
            Wnd().SetSliderPos(res::IDC_AMPLITUDE, levels::AmplitudePosition(s.nAmplitudeLevel));
        }
        if (!bHeld || !bRecord) {
            Wnd().SetText(res::IDC_AMPLITUDE_TEXT,
                          levels::AmplitudeText(s.nAmplitudeLevel).c_str());
        }
    }
}
