// SPDX-License-Identifier: MIT
// The control operations: each user action read from its control and handed to the session.
// A control whose command could not go out shows the generator's state again.
#include <string>

#include "generator/generator_dlg.h"
#include "generator/panel_extras.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "protocol/protocol.h"
#include "res/resource.h"

namespace {

bool wentOut(const CGeneratorSession& session, CGeneratorSession::Ticket ticket) {
    return ticket != 0 && session.Completion(ticket) != ECompletion::kNotSent;
}

}  // namespace

void CGeneratorDlg::OnWaveSelect() {
    // The radios are read before the box, so the clicked wave counts even if the box is invalid.
    UpdateData(true);
    if (!m_session.State().bReady) {
        MessageBox("Disconnected!");
        ShowState(kChangeWave);
        return;
    }
    if (!wentOut(m_session, m_session.SelectWave(m_controls.nWave))) ShowState(kChangeWave);
}

void CGeneratorDlg::OnSetFrequency() {
    if (m_controls.nWave == protocol::kVideoWave) {
        m_controls.dFrequency =
            frequency::ValueForWave(protocol::kVideoWave, m_controls.dFrequency);
        UpdateData(false);
    }
    CommitFrequency();
}

void CGeneratorDlg::CommitFrequency() {
    if (!UpdateData(true)) return;
    m_session.SetFrequency(m_controls.dFrequency);
}

// The radio already shows what goes out; only one whose command could not go out is redrawn.
void CGeneratorDlg::OnFilterSelect() {
    UpdateData(true);
    m_bOwnClick = true;
    const bool bOut = wentOut(m_session, m_session.SetFilter(m_controls.nFilter));
    m_bOwnClick = false;
    if (!bOut) ShowState(kChangeFilter);
}

void CGeneratorDlg::OnMemorySelect() {
    UpdateData(true);
    m_bOwnClick = true;
    const bool bOut = wentOut(m_session, m_session.SelectMemory(m_controls.nMemory));
    m_bOwnClick = false;
    if (!bOut) ShowState(kChangeMemory);
}

void CGeneratorDlg::OnAmplitudeReleased(const SNotifyHeader*, long* pResult) {
    if (pResult) *pResult = 0;
    m_session.SetAmplitude(levels::AmplitudeLevel(Wnd().GetSliderPos(res::IDC_AMPLITUDE)));
}

void CGeneratorDlg::OnOffsetReleased(const SNotifyHeader*, long* pResult) {
    if (pResult) *pResult = 0;
    m_session.SetOffset(levels::OffsetLevel(Wnd().GetSliderPos(res::IDC_OFFSET)));
}

// The slot the memory radios show; with the extras, under a name the user gives it.
void CGeneratorDlg::OnSave() {
    const int nSlot = m_controls.nMemory;
    if (m_pExtras == nullptr || nSlot < 0 || nSlot >= protocol::kSlotCount) {
        m_session.Save(nSlot);
        return;
    }
    std::string name = m_pExtras->SlotName(nSlot);
    if (!m_pExtras->AskSlotName(Wnd(), nSlot, name)) return;
    m_session.Save(nSlot);
    m_pExtras->KeepSlotName(nSlot, name);
    ShowSlotNames();
}

void CGeneratorDlg::OnSetups() {
    if (m_pExtras) m_pExtras->RunSetups(Wnd());
}

// Each slot's name on its radio's tooltip, which a screen reader reads as its description.
void CGeneratorDlg::ShowSlotNames() {
    if (m_pExtras == nullptr || !GetWindow()) return;
    for (int nSlot = 0; nSlot < protocol::kSlotCount; ++nSlot) {
        Wnd().SetToolTip(res::IDC_MEMORY_FIRST + nSlot, m_pExtras->SlotName(nSlot));
    }
}
