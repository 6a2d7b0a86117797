// SPDX-License-Identifier: MIT
// The operations of keys and the wheel: a slider moved without the mouse, the frequency box
// turned as a knob. Each runs the steps of its mouse or Set counterpart, at most once a tick.
#include <algorithm>
#include <string>

#include "generator/generator_dlg.h"
#include "generator/knob.h"
#include "protocol/frequency.h"
#include "res/resource.h"

void CGeneratorDlg::OnAmplitudeScrolled() {
    if (m_amplitudeSteps.Request()) OnAmplitudeReleased(nullptr, nullptr);
}

void CGeneratorDlg::OnOffsetScrolled() {
    if (m_offsetSteps.Request()) OnOffsetReleased(nullptr, nullptr);
}

void CGeneratorDlg::OnFrequencyKnob(unsigned, long nSteps) {
    IWindow& wnd = Wnd();
    const long nMax = knob::kMaxSteps;
    const int nTurn = static_cast<int>(std::clamp(nSteps, -nMax, nMax));
    const knob::SStep step =
        knob::Turn(wnd.GetText(res::IDC_FREQUENCY), wnd.GetCaretPos(res::IDC_FREQUENCY), nTurn,
                   knob::SWave{m_controls.nWave, m_session.State().nSerialChar},
                   frequency::kMinEditFrequency, frequency::kMaxEditFrequency);
    if (!step.bChanged) return;
    m_nKnobPower = step.nPower;
    wnd.SetText(res::IDC_FREQUENCY, step.text);
    wnd.SetCaretPos(res::IDC_FREQUENCY, knob::CaretAfter(step.text, m_nKnobPower));
    if (m_knobSteps.Request()) CommitKnob();
}

// As Set: the box's number committed, converted, shown as it went out; the caret then goes back
// to the digit that was turned.
void CGeneratorDlg::CommitKnob() {
    OnSetFrequency();
    const std::string shown = Wnd().GetText(res::IDC_FREQUENCY);
    Wnd().SetCaretPos(res::IDC_FREQUENCY, knob::CaretAfter(shown, m_nKnobPower));
}

void CGeneratorDlg::RunHeldBackSteps() {
    if (m_amplitudeSteps.Tick()) OnAmplitudeReleased(nullptr, nullptr);
    if (m_offsetSteps.Tick()) OnOffsetReleased(nullptr, nullptr);
    if (m_knobSteps.Tick()) CommitKnob();
}
