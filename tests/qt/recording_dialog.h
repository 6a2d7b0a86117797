// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "framework/dialog.h"
#include "framework/event_table.h"

// A dialog that records what reaches it through its event table and its handlers. It stands in
// for the program's dialogs, so the window is tested without any generator code.
class CRecordingDialog : public CDialog {
public:
    explicit CRecordingDialog(const SDialogTemplate& tmpl) : CDialog(tmpl) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    bool DestroyWindow() override;
    bool OnEvent(const SEvent& e) override;
    void OnHelp() override { ++m_nHelp; }

    static std::span<const SEventEntry<CRecordingDialog>> EventTable();

    // Handlers of the table.
    void OnClicked();
    void OnReleased(const SNotifyHeader* pHeader, long* pResult);
    void OnScrolled();
    void OnSpin(unsigned nUnused, long nSteps);
    void OnTimer(unsigned nId);
    void OnSysCommand(unsigned nId, long lParam);
    void OnPaint() { ++m_nPaints; }

    int CountClicks(int nId) const;
    int CountReleases(int nId) const;

    // Set: the exchange from the controls fails with this message.
    const char* m_pFailMessage = nullptr;
    // Called after every event the table took, e.g. to open a message box from a handler.
    std::function<void(const SEvent&)> m_onEvent;

    std::vector<int> m_clicks;         // control ids, in order
    std::vector<int> m_releases;       // control ids, in order
    std::vector<int> m_releasePos;     // the slider's position at each release
    std::vector<int> m_scrollPos;      // the amplitude slider's position at each key or wheel move
    std::vector<long> m_spins;         // steps of each spin in the frequency box
    std::vector<unsigned> m_timerIds;  // one per tick
    std::vector<unsigned> m_sysCommands;
    int m_nPaints = 0;
    int m_nOK = 0, m_nCancel = 0, m_nHelp = 0, m_nDestroyed = 0;

private:
    int m_nCurrentControl = 0;
};
