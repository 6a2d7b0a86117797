// SPDX-License-Identifier: MIT
#include "tests/qt/recording_dialog.h"

#include <algorithm>
#include <array>

#include "framework/data_exchange.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

using D = CRecordingDialog;

// Exit is IDOK: its entry is there to show that its click never comes as an event.
constexpr std::array<int, 4> kButtonIds{res::IDC_EXIT, res::IDC_SET, res::IDC_SAVE,
                                        res::IDC_OPTIONS};
constexpr int kFirstRadio = res::IDC_WAVE_FIRST;
constexpr int kLastRadio = res::IDC_MEMORY_FIRST + 7;

std::vector<SEventEntry<D>> buildTable() {
    std::vector<SEventEntry<D>> table{
        {EEvent::kSysCommand, 0, &D::OnSysCommand},
        {EEvent::kPaint, 0, &D::OnPaint},
        {EEvent::kTimer, 0, &D::OnTimer},
        {EEvent::kReleasedCapture, res::IDC_AMPLITUDE, &D::OnReleased},
        {EEvent::kReleasedCapture, res::IDC_OFFSET, &D::OnReleased},
        {EEvent::kScrolled, res::IDC_AMPLITUDE, &D::OnScrolled},
        {EEvent::kSpin, res::IDC_FREQUENCY, &D::OnSpin},
    };
    // The loop adds an entry for each id between the first waveform radio and the last memory
    // radio, so the ids of the three groups must stay in one unbroken run for this to cover them.
    for (int nId = kFirstRadio; nId <= kLastRadio; ++nId) {
        table.push_back({EEvent::kClicked, nId, &D::OnClicked});
    }
    for (const int nId : kButtonIds) table.push_back({EEvent::kClicked, nId, &D::OnClicked});
    return table;
}

}  // namespace

std::span<const SEventEntry<D>> CRecordingDialog::EventTable() {
    // The returned span only points into this vector. Being static, it is built on the first call
    // and outlives every dispatch; a local one would leave the span dangling.
    static const std::vector<SEventEntry<D>> table = buildTable();
    return table;
}

// Like the program's main window: the About entry at the end of the system menu.
bool CRecordingDialog::OnInitDialog() {
    IWindow& wnd = Wnd();
    wnd.AppendSystemMenuSeparator();
    wnd.AppendSystemMenuItem(res::IDM_ABOUTBOX, res::LoadString(res::IDS_ABOUTBOX));
    return CDialog::OnInitDialog();
}

void CRecordingDialog::DoDataExchange(CDataExchange& dx) {
    // The message applies only while values are read from the controls. Filling the controls
    // ignores it, so a test can set it at any time before the OK handling.
    if (dx.m_bSaveAndValidate && m_pFailMessage) dx.Fail(m_pFailMessage);
}

void CRecordingDialog::OnOK() {
    // Counted before the base class acts, so an attempt that leaves the dialog open is counted
    // too.
    ++m_nOK;
    CDialog::OnOK();
}

void CRecordingDialog::OnCancel() {
    ++m_nCancel;
    CDialog::OnCancel();
}

bool CRecordingDialog::DestroyWindow() {
    ++m_nDestroyed;
    return CDialog::DestroyWindow();
}

bool CRecordingDialog::OnEvent(const SEvent& e) {
    // OnClicked takes no arguments and reads the control id from here, so it must be stored before
    // the dispatch.
    m_nCurrentControl = e.nControlId;
    const bool bTaken = DispatchEvent(*this, EventTable(), e);
    // The callback runs after the handler, so the event is already recorded when the callback
    // looks at the lists.
    if (bTaken && m_onEvent) m_onEvent(e);
    return bTaken;
}

void CRecordingDialog::OnClicked() {
    m_clicks.push_back(m_nCurrentControl);
}

void CRecordingDialog::OnReleased(const SNotifyHeader* pHeader, long* pResult) {
    m_releases.push_back(pHeader->nIdFrom);
    // Pushed together with the id, so equal indexes in both lists belong to one release. The
    // position is read at the time of the report, which exposes a report sent before the thumb has
    // settled.
    m_releasePos.push_back(Wnd().GetSliderPos(pHeader->nIdFrom));
    *pResult = 0;
}

void CRecordingDialog::OnScrolled() {
    m_scrollPos.push_back(Wnd().GetSliderPos(res::IDC_AMPLITUDE));
}

void CRecordingDialog::OnSpin(unsigned, long nSteps) {
    m_spins.push_back(nSteps);
}

void CRecordingDialog::OnTimer(unsigned nId) {
    m_timerIds.push_back(nId);
}

void CRecordingDialog::OnSysCommand(unsigned nId, long) {
    m_sysCommands.push_back(nId);
}

int CRecordingDialog::CountClicks(int nId) const {
    return static_cast<int>(std::count(m_clicks.begin(), m_clicks.end(), nId));
}

int CRecordingDialog::CountReleases(int nId) const {
    return static_cast<int>(std::count(m_releases.begin(), m_releases.end(), nId));
}
