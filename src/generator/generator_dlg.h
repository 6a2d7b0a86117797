// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "framework/dialog.h"
#include "framework/event_table.h"
#include "generator/tick_throttle.h"
#include "session/generator_session.h"

class IPanelExtras;
class IPort;
class IProfileStore;
class ISetupRunner;

// The main window: a view of the generator session. The event table reads the controls and
// calls the session; ShowState renders what the session says has changed.
class CGeneratorDlg : public CDialog {
public:
    static constexpr unsigned kPollTimerId = 1;
    static constexpr unsigned kPollPeriodMs = CGeneratorSession::kTickMs;
    static constexpr int kWaitTicks = CGeneratorSession::kWaitTicks;
    static constexpr int kReopenTicks = CGeneratorSession::kReopenTicks;
    // While the generator counts as on and nothing else is going on, it is asked for a status
    // record this often, so that "ON  " stays true; 0 in the settings: never.
    static constexpr int kDefaultKeepAliveMs = 2000;
    static constexpr int kMaxKeepAliveMs = 3600000;

    CGeneratorDlg(IPort& port, IProfileStore& store, ISetupRunner* pSetup = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool DestroyWindow() override;
    bool OnEvent(const SEvent& e) override;
    void OnHelp() override;

    static std::span<const SEventEntry<CGeneratorDlg>> EventTable();

    // The preview, the Setups button and the slots' names; before the window opens.
    void SetExtras(IPanelExtras* pExtras) { m_pExtras = pExtras; }

    CGeneratorSession& Session() { return m_session; }
    const CGeneratorSession& Session() const { return m_session; }
    // The poll timer's id, 0 when it could not be set.
    unsigned TimerId() const { return m_nTimerId; }
    // The exchange buffer of the view: what the radio groups and the frequency box hold between
    // an exchange and its use; the session holds the generator's state.
    struct SControls {
        int nWave = -1;
        int nFilter = -1;
        int nMemory = -1;
        double dFrequency = 0.0;
    };

    SControls& Controls() { return m_controls; }
    // Renders the parts of the session's state that nChanges (EChange bits) names.
    void ShowState(unsigned nChanges);

    // Control operations.
    void OnWaveSelect();
    void OnSetFrequency();
    void OnFilterSelect();
    void OnMemorySelect();
    void OnAmplitudeReleased(const SNotifyHeader* pHeader, long* pResult);
    void OnOffsetReleased(const SNotifyHeader* pHeader, long* pResult);
    // A slider moved by a key or the wheel: the steps of its release, at most once a tick.
    void OnAmplitudeScrolled();
    void OnOffsetScrolled();
    // The frequency box as a knob: the digit left of the caret turned by nSteps, committed as Set
    // commits, at most once a tick.
    void OnFrequencyKnob(unsigned nUnused, long nSteps);
    void OnSave();
    void OnSetups();
    void OnOptions();
    // The poll cycle: one tick of the session, then the steps held back for it.
    void OnTimer(unsigned nIdEvent);

    // Window behaviour.
    void OnSysCommand(unsigned nId, long lParam);
    void OnPaint();
    long OnQueryDragIcon();

private:
    void SetUpControls();
    void StartSession();
    void OpenStoredPort();
    int ReadSetting(const char* entry, int nDefault, int nMin, int nMax);
    void SetPanelDefaults();
    void SaveSettings(int nPort, int nSerialChar);
    void CommitFrequency();
    void ShowLinkState();
    void ShowLevels(unsigned nChanges);
    void CommitKnob();
    void RunHeldBackSteps();
    void ShowAbout();
    void ShowSlotNames();

    IProfileStore& m_store;
    ISetupRunner* m_pSetup;
    IPanelExtras* m_pExtras = nullptr;
    CGeneratorSession m_session;
    SControls m_controls;
    int m_hIcon;
    unsigned m_nTimerId = 0;
    CTickThrottle m_amplitudeSteps;
    CTickThrottle m_offsetSteps;
    CTickThrottle m_knobSteps;
    int m_nKnobPower = 0;                // the digit the knob turns, kept under the caret
    bool m_bKeepTypedFrequency = false;  // members to controls leaves the frequency box alone
    bool m_bOwnClick = false;            // a radio's own command: the radio shows it already
};
