// SPDX-License-Identifier: MIT
#include "devices/generator_search.h"

#include <span>

#include "protocol/protocol.h"

CGeneratorSearch::CGeneratorSearch(std::vector<SSearchCandidate> candidates, IProbePorts& ports,
                                   PanelAnswers panelAnswers, Clock clock)
    : m_candidates(std::move(candidates)),
      m_ports(ports),
      m_panelAnswers(std::move(panelAnswers)),
      m_clock(std::move(clock)) {
    if (m_candidates.empty()) m_state = EState::kDone;
}

std::string CGeneratorSearch::PlanText() const {
    std::string opened, left;
    for (const SSearchCandidate& c : m_candidates) {
        std::string& list = c.bHeld ? left : opened;
        list += (list.empty() ? "" : ", ") + c.strDevice;
    }
    if (m_candidates.empty()) return "No device to ask.";
    std::string text = opened.empty() ? "Opens nothing." : "Will open: " + opened + ".";
    if (!left.empty()) text += " Held by another program, not opened: " + left + ".";
    return text;
}

bool CGeneratorSearch::Step() {
    switch (m_state) {
        case EState::kNext:
            StartCandidate();
            break;
        case EState::kWaitRecord:
            WaitRecord();
            break;
        case EState::kWaitPanel:
            if (m_panelAnswers && m_panelAnswers()) {
                Finish(static_cast<int>(m_nCurrent));
            } else if (m_clock() >= m_nDeadline) {
                MoveOn();
            }
            break;
        case EState::kDone:
            break;
    }
    return IsRunning();
}

// To the next candidate it asks, past the held ones; the search ends after the last, so that it
// never shows a held device or the plan again as what it is asking.
void CGeneratorSearch::MoveOn() {
    m_pPort.reset();
    m_state = EState::kNext;
    ++m_nCurrent;
    SkipHeld();
}

void CGeneratorSearch::SkipHeld() {
    while (m_nCurrent < m_candidates.size() && m_candidates[m_nCurrent].bHeld) ++m_nCurrent;
    if (m_nCurrent >= m_candidates.size()) Finish(-1);
}

void CGeneratorSearch::StartCandidate() {
    SkipHeld();
    if (!IsRunning()) return;
    const SSearchCandidate& c = m_candidates[m_nCurrent];
    m_nDeadline = m_clock() + kAnswerWaitMs;
    if (c.bPanelPort) {
        m_state = EState::kWaitPanel;
        return;
    }
    m_pPort = m_ports.OpenDevice(c.strDevice);
    if (!m_pPort) return MoveOn();  // the next step tries the next one
    m_pPort->DropPending();         // bytes of somebody else's are no answer
    m_pPort->Write(std::span(&protocol::kStatusQuery, 1));
    // A generator may still be finishing an earlier answer: what comes ahead of the record's
    // first byte is passed over.
    m_reply.Start(protocol::ERecordPolicy::kSkipStrayBytes);
    m_state = EState::kWaitRecord;
}

void CGeneratorSearch::WaitRecord() {
    const protocol::CRecordReader::EResult eRead = m_reply.Take(m_pPort->Read());
    if (eRead == protocol::CRecordReader::EResult::kValid) {
        return Finish(static_cast<int>(m_nCurrent));
    }
    if (eRead == protocol::CRecordReader::EResult::kCollecting && m_clock() < m_nDeadline) return;
    MoveOn();
}

void CGeneratorSearch::Finish(int nFound) {
    m_pPort.reset();
    m_nFound = nFound;
    m_state = EState::kDone;
}

void CGeneratorSearch::Cancel() {
    if (!IsRunning()) return;
    m_bCancelled = true;
    Finish(-1);
}

const SSearchCandidate* CGeneratorSearch::Found() const {
    if (m_nFound < 0 || static_cast<std::size_t>(m_nFound) >= m_candidates.size()) return nullptr;
    return &m_candidates[static_cast<std::size_t>(m_nFound)];
}

std::string CGeneratorSearch::ProgressText() const {
    if (m_bCancelled) return "Search cancelled.";
    if (const SSearchCandidate* pFound = Found()) {
        return "The generator answers on " + pFound->strDevice + ".";
    }
    if (!IsRunning()) return "No generator answered.";
    // Counted among the devices it asks: the held ones are not asked.
    std::size_t nAsked = 0, nBefore = 0;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].bHeld) continue;
        ++nAsked;
        if (i < m_nCurrent) ++nBefore;
    }
    std::size_t nShown = m_nCurrent;
    while (nShown < m_candidates.size() && m_candidates[nShown].bHeld) ++nShown;
    if (nShown >= m_candidates.size()) return PlanText();  // before the first step, none to ask
    return "Asking " + m_candidates[nShown].strDevice + " (" + std::to_string(nBefore + 1) +
           " of " + std::to_string(nAsked) + ")...";
}
