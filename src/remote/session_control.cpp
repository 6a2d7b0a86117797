// SPDX-License-Identifier: MIT
#include "remote/session_control.h"

#include <utility>

namespace {

// Passes generator operations on to a shared session and gives each done its result. The session
// answers a request with a ticket and reports the ticket's end through the callback set in the
// constructor. Track and OnCompletion meet over two maps: m_pending holds a done whose end is
// awaited, m_early an end that came before Track knew the ticket. Whichever comes second calls the
// done. An end other than acknowledged, applied or not sent counts as no answer.
IGeneratorControl::EResult resultOf(ECompletion eEnd) {
    switch (eEnd) {
        case ECompletion::kAcknowledged:
        case ECompletion::kRecordApplied:
            return IGeneratorControl::EResult::kDone;
        case ECompletion::kNotSent:
            return IGeneratorControl::EResult::kNotReady;
        default:
            return IGeneratorControl::EResult::kNoAnswer;
    }
}

}  // namespace

CSessionControl::CSessionControl(CGeneratorSession& session)
    : m_session(session),
      m_nCaller(session.AddCaller([this](CGeneratorSession::Ticket ticket, ECompletion eEnd) {
          OnCompletion(ticket, eEnd);
      })) {}

// The session's callback holds this object, so the caller has to be removed before it goes.
CSessionControl::~CSessionControl() {
    m_session.RemoveCaller(m_nCaller);
}

IGeneratorControl::SShown CSessionControl::Shown() const {
    const SSessionState& state = m_session.State();
    SShown shown;
    shown.bReady = state.bReady;
    shown.bAnswering = state.bGeneratorOn;
    shown.nWave = state.nWave;
    shown.dFrequency = state.dShown;
    shown.nAmplitudeLevel = state.nAmplitudeLevel;
    shown.nOffsetLevel = state.nOffsetLevel;
    shown.nFilter = state.nFilter < 0 ? 0 : state.nFilter;  // none reported yet: the first radio
    shown.nSlot = state.nMemory;
    shown.nSerialChar = state.nSerialChar;
    return shown;
}

void CSessionControl::SelectWave(int waveIndex, Done done) {
    Track(m_session.SelectWave(waveIndex, m_nCaller), std::move(done));
}
void CSessionControl::SetFrequency(double value, Done done) {
    Track(m_session.SetFrequency(value, m_nCaller), std::move(done));
}
void CSessionControl::SetFilter(int filterIndex, Done done) {
    Track(m_session.SetFilter(filterIndex, m_nCaller), std::move(done));
}
void CSessionControl::SetAmplitude(int level, Done done) {
    // The session is given a byte, so level has to be 0 to 255; 256 would become 0.
    Track(m_session.SetAmplitude(static_cast<std::uint8_t>(level), m_nCaller), std::move(done));
}
void CSessionControl::SetOffset(int level, Done done) {
    Track(m_session.SetOffset(static_cast<std::uint8_t>(level), m_nCaller), std::move(done));
}
void CSessionControl::SelectMemory(int slot, Done done) {
    Track(m_session.SelectMemory(slot, m_nCaller), std::move(done));
}
void CSessionControl::Save(int slot, Done done) {
    Track(m_session.Save(slot, m_nCaller), std::move(done));
}
void CSessionControl::RequestStatus(Done done) {
    Track(m_session.RequestStatus(m_nCaller), std::move(done));
}

// Ticket 0: nothing to ask (the level is in place already), which is done.
void CSessionControl::Track(CGeneratorSession::Ticket ticket, Done done) {
    // Say the session ends ticket 7 as kNotSent while SelectWave still runs: OnCompletion files it
    // in m_early, and Track finds it here and calls done with kNotReady, with no wake-up.
    const auto early = m_early.find(ticket);
    if (ticket == 0 || early != m_early.end()) {
        const EResult result = ticket == 0 ? EResult::kDone : resultOf(early->second);
        if (ticket != 0) m_early.erase(early);
        if (done) done(result);
        return;
    }
    m_pending.emplace(ticket, std::move(done));
    if (m_wakeUp) m_wakeUp();
}

void CSessionControl::OnCompletion(CGeneratorSession::Ticket ticket, ECompletion eEnd) {
    const auto it = m_pending.find(ticket);
    if (it == m_pending.end()) {
        m_early[ticket] = eEnd;
        return;
    }
    Done done = std::move(it->second);
    // Erased before the call, since done may ask for another operation and change the map.
    m_pending.erase(it);
    if (done) done(resultOf(eEnd));
}
