// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "framework/dialog.h"
#include "framework/event_table.h"
#include "generator/tick_throttle.h"
#include "protocol/protocol.h"

class IPort;
class IProfileStore;
class ISetupRunner;

// The main window and the owner of all panel state: what the panel shows, what the poll cycle
// waits for, and whether the link to the generator is usable.
class CGeneratorDlg : public CDialog {
public:
    static constexpr unsigned kPollTimerId = 1;
    static constexpr unsigned kPollPeriodMs = 100;
    static constexpr int kWaitTicks = 10;
    // What the poll cycle waits for while m_nWaitTicks runs.
    enum class EExpect { kExpectRecord = 1, kExpectAck = 2 };
    // A lost device is looked for again about once a second.
    static constexpr int kReopenTicks = 10;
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

    // Arms the acknowledgement wait; replaces any wait in progress.
    void ExpectAck();

    // Frequency box <-> generator word.
    void SendFrequency();
    void RoundForDisplay();
    void DecodeFrequency(std::uint8_t code, std::uint8_t high, std::uint8_t middle,
                         std::uint8_t low);
    // Level byte -> slider and label; stores nothing, sends nothing.
    void ShowAmplitude(unsigned level);
    void ShowOffset(unsigned level);

    // Control operations.
    void OnWaveSelect();
    void OnSetFrequency();
    void CommitFrequency();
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
    void OnOptions();

    // Poll cycle.
    void OnTimer(unsigned nIdEvent);
    void RequestStatus();

    // Window behaviour.
    void OnSysCommand(unsigned nId, long lParam);
    void OnPaint();
    long OnQueryDragIcon();

    // Panel state; public so that tests and fuzzers can check its invariants.
    double m_dFrequency = 0.0;
    double m_dEditFrequency = 0.0;
    int m_nSerialChar = 0;
    bool m_bRefreshAfterAck = false;
    std::array<std::uint8_t, protocol::kRecordBufferSize> m_recordBuf{};
    int m_nStatusLen = 0;
    EExpect m_nExpect = EExpect::kExpectRecord;
    int m_nWaitTicks = 0;
    unsigned m_nTimerId = 0;
    bool m_bGeneratorOn = false;
    std::uint8_t m_nOffsetLevel = 0;
    std::uint8_t m_nAmplitudeLevel = 0;
    bool m_bReady = false;
    int m_nPort = 0;
    int m_nFilter = -1;
    int m_nMemory = -1;
    int m_nWave = -1;
    int m_hIcon;
    // Set while the port is not ready; the tick then looks for its device again.
    bool m_bDeviceLost = false;
    int m_nReopenCountdown = 0;
    int m_nKeepAliveTicks = 0;      // 0: no keep-alive
    int m_nIdleTicks = 0;           // idle ticks with the generator on since the last wait
    bool m_bKeepAliveWait = false;  // the record wait is a keep-alive: no record means off
    CTickThrottle m_amplitudeSteps;
    CTickThrottle m_offsetSteps;
    CTickThrottle m_knobSteps;
    int m_nKnobPower = 0;  // the digit the knob turns, kept under the caret across a commit

private:
    int ReadSetting(const char* entry, int nDefault, int nMin, int nMax);
    void SetPanelDefaults();
    void SaveSettings();
    void OpenPort();
    void ShowLinkState();
    void ShowGeneratorState(bool bOn);
    void SendCommand(const protocol::SCommand& cmd);
    void ApplyReleasedLevel(std::uint8_t level, std::uint8_t& storedLevel, int nLabelId,
                            const char* text, const protocol::SCommand& cmd);
    void CommitKnob();
    void RunHeldBackSteps();
    void Poll();
    void CollectRecord(std::span<const std::uint8_t> bytes);
    void IdleOnTick(std::span<const std::uint8_t> bytes);
    void ApplyRecord();
    bool WatchLink();
    void WatchForDevice();
    void ShowAbout();

    IPort& m_port;
    IProfileStore& m_store;
    ISetupRunner* m_pSetup;
    bool m_bKeepTypedFrequency = false;  // members to controls leaves the frequency box alone
};
