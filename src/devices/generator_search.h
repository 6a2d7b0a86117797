// SPDX-License-Identifier: MIT
#pragma once

// "Find generator": asks devices one at a time for a status record (open, drop what is pending,
// "?", wait up to 300 ms for a valid record, close) and stops at the first that answers. A device
// another program holds is never opened; the panel's own open port is asked through the panel,
// which asks for a record on its own while the generator does not answer.
//
// It runs in steps, so a window can keep working and cancel it: Step() until it returns false.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/port.h"
#include "protocol/record_reader.h"

struct SSearchCandidate {
    std::string strDevice;
    int nPort = 0;            // the number that names it; 0 for none
    bool bHeld = false;       // another program holds it: not opened
    bool bPanelPort = false;  // the panel's open link: asked through the panel
};

// Opens a device by its name for one probe.
class IProbePorts {
public:
    virtual ~IProbePorts() = default;
    // A port that is open and configured, or nullptr.
    virtual std::unique_ptr<IPort> OpenDevice(const std::string& device) = 0;
};

class CGeneratorSearch {
public:
    static constexpr long long kAnswerWaitMs = 300;

    using Clock = std::function<long long()>;  // milliseconds, never going back
    using PanelAnswers = std::function<bool()>;

    CGeneratorSearch(std::vector<SSearchCandidate> candidates, IProbePorts& ports,
                     PanelAnswers panelAnswers, Clock clock);

    // What it is going to open, and what it leaves alone, before it starts.
    std::string PlanText() const;
    // One step; false once the search has ended (found, none answered, or cancelled).
    bool Step();
    void Cancel();
    bool IsRunning() const { return m_state != EState::kDone; }
    // The candidate that answered, or nullptr.
    const SSearchCandidate* Found() const;
    std::string ProgressText() const;

private:
    enum class EState { kNext, kWaitRecord, kWaitPanel, kDone };

    void StartCandidate();
    void MoveOn();
    void SkipHeld();
    void WaitRecord();
    void Finish(int nFound);

    std::vector<SSearchCandidate> m_candidates;
    IProbePorts& m_ports;
    PanelAnswers m_panelAnswers;
    Clock m_clock;
    EState m_state = EState::kNext;
    std::size_t m_nCurrent = 0;  // the candidate being asked, or next
    int m_nFound = -1;
    bool m_bCancelled = false;
    long long m_nDeadline = 0;
    std::unique_ptr<IPort> m_pPort;
    protocol::CRecordReader m_reply;
};
