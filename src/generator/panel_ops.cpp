// SPDX-License-Identifier: MIT
// The control operations: each user action becomes the generator's bytes, then the wait for
// its acknowledgement.
#include "generator/generator_dlg.h"
#include "port/port.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "protocol/protocol.h"
#include "res/resource.h"

void CGeneratorDlg::SendCommand(const protocol::SCommand& cmd) {
    m_port.Write(cmd.Bytes());
}

void CGeneratorDlg::SendFrequency() {
    // Before any waveform is chosen there is no clock to convert with: keep the value as it is.
    if (!protocol::IsWaveIndex(m_nWave)) return;
    const frequency::SConversion c = frequency::Convert(m_nWave, m_dEditFrequency, m_nSerialChar);
    m_dEditFrequency = c.dValue;
    if (c.nRefreshes > 0) UpdateData(false);
    if (!m_bReady) return;
    SendCommand(protocol::FrequencyCommand(c.nWord));
    ExpectAck();
}

void CGeneratorDlg::RoundForDisplay() {
    m_dEditFrequency = frequency::RoundForDisplay(m_dEditFrequency);
}

void CGeneratorDlg::DecodeFrequency(std::uint8_t code, std::uint8_t high, std::uint8_t middle,
                                    std::uint8_t low) {
    const frequency::SDecoded d = frequency::Decode(code, high, middle, low);
    if (d.bSetsSerialChar) m_nSerialChar = d.nSerialChar;
    m_dFrequency = d.dFrequency;
    m_dEditFrequency = d.dEditFrequency;
}

void CGeneratorDlg::ShowAmplitude(unsigned level) {
    Wnd().SetSliderPos(res::IDC_AMPLITUDE, levels::AmplitudePosition(level));
    Wnd().SetText(res::IDC_AMPLITUDE_TEXT, levels::AmplitudeText(level).c_str());
}

void CGeneratorDlg::ShowOffset(unsigned level) {
    Wnd().SetSliderPos(res::IDC_OFFSET, levels::OffsetPosition(level));
    Wnd().SetText(res::IDC_OFFSET_TEXT, levels::OffsetText(level).c_str());
}

void CGeneratorDlg::OnWaveSelect() {
    // The radios are read before the box, so the clicked wave counts even if the box is invalid.
    UpdateData(true);
    if (!m_bReady) {
        MessageBox("Disconnected!");
        return;
    }
    if (!protocol::IsWaveIndex(m_nWave)) return;
    SendCommand(protocol::SingleByteCommand(protocol::WaveSelectByte(m_nWave)));
    Wnd().SetText(res::IDC_UNIT, m_nWave >= protocol::kFirstSerialWave ? "Bd" : "Hz");
    // B/W Video runs at one fixed frequency: send the same word that Set sends for it.
    m_dEditFrequency = frequency::ValueForWave(m_nWave, m_dFrequency);
    SendFrequency();
}

void CGeneratorDlg::OnSetFrequency() {
    if (m_nWave == protocol::kVideoWave) {
        m_dEditFrequency = frequency::ValueForWave(m_nWave, m_dEditFrequency);
        UpdateData(false);
    }
    CommitFrequency();
}

void CGeneratorDlg::CommitFrequency() {
    if (!UpdateData(true)) return;
    m_dFrequency = m_dEditFrequency;
    SendFrequency();
}

void CGeneratorDlg::OnFilterSelect() {
    UpdateData(true);
    if (!m_bReady || m_nFilter < 0 || m_nFilter >= protocol::kFilterCount) return;
    SendCommand(protocol::FilterCommand(m_nFilter));
    ExpectAck();
}

void CGeneratorDlg::OnMemorySelect() {
    UpdateData(true);
    if (!m_bReady || m_nMemory < 0 || m_nMemory >= protocol::kSlotCount) return;
    SendCommand(protocol::SingleByteCommand(protocol::MemorySelectByte(m_nMemory)));
    ExpectAck();
    m_bRefreshAfterAck = true;
}

void CGeneratorDlg::ApplyReleasedLevel(std::uint8_t level, std::uint8_t& storedLevel, int nLabelId,
                                       const char* text, const protocol::SCommand& cmd) {
    if (level == storedLevel) return;
    storedLevel = level;
    Wnd().SetText(nLabelId, text);
    if (!m_bReady) return;
    SendCommand(cmd);
    ExpectAck();
}

void CGeneratorDlg::OnAmplitudeReleased(const SNotifyHeader*, long* pResult) {
    const std::uint8_t level = levels::AmplitudeLevel(Wnd().GetSliderPos(res::IDC_AMPLITUDE));
    if (pResult) *pResult = 0;
    ApplyReleasedLevel(level, m_nAmplitudeLevel, res::IDC_AMPLITUDE_TEXT,
                       levels::AmplitudeText(level).c_str(), protocol::AmplitudeCommand(level));
}

void CGeneratorDlg::OnOffsetReleased(const SNotifyHeader*, long* pResult) {
    const std::uint8_t level = levels::OffsetLevel(Wnd().GetSliderPos(res::IDC_OFFSET));
    if (pResult) *pResult = 0;
    ApplyReleasedLevel(level, m_nOffsetLevel, res::IDC_OFFSET_TEXT,
                       levels::OffsetText(level).c_str(), protocol::OffsetCommand(level));
}

void CGeneratorDlg::OnSave() {
    // Without a selected slot the save byte would be 0xFF, which the generator does not know.
    if (m_nMemory < 0 || m_nMemory >= protocol::kSlotCount) return;
    SendCommand(protocol::MemorySaveCommand(m_nMemory));
    ExpectAck();
}
