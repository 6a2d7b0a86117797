// SPDX-License-Identifier: MIT
#include "ui/session_setup_target.h"

namespace {

// Takes a setup from the generator session's state and sends one back as separate operations.
// Apply hands this object to setups::ApplySetup as the receiver of the plan's steps, and each step
// turns the session's ticket into success or failure through Sent. Levels above 255 are held at
// 255 before the cast, so 300 goes out as 255 and does not wrap to 44.
constexpr unsigned kMaxLevel = 255;

std::uint8_t levelByte(unsigned level) {
    return static_cast<std::uint8_t>(level > kMaxLevel ? kMaxLevel : level);
}

}  // namespace

// setup is overwritten even when the result is false, so Apply has to clear its copy before
// planning from it.
bool CSessionSetupTarget::Current(setups::SSetup& setup) {
    const SSessionState& state = m_session.State();
    setup = {state.nWave, state.dFrequency, state.nAmplitudeLevel, state.nOffsetLevel,
             state.nFilter};
    return state.bKnown && setups::IsValidSetup(setup);
}

std::string CSessionSetupTarget::Apply(const setups::SSetup& setup) {
    if (!m_session.State().bReady) return "Disconnected!";
    setups::SSetup from;
    // Nothing known yet: the plan then sends every part, the amplitude last.
    if (!Current(from)) from = {};
    if (!setups::ApplySetup(from, setup, *this)) return "The generator did not take the setup.";
    return {};
}

// A ticket of 0 asks nothing: the value is in place already.
bool CSessionSetupTarget::Sent(CGeneratorSession::Ticket ticket) const {
    // Whatever is not kNotSent passes, so true does not mean that the generator has confirmed the
    // value.
    return ticket == 0 || m_session.Completion(ticket) != ECompletion::kNotSent;
}

bool CSessionSetupTarget::SetAmplitude(unsigned nLevel) {
    return Sent(m_session.SetAmplitude(levelByte(nLevel)));
}

bool CSessionSetupTarget::SelectWave(int nWave) {
    return Sent(m_session.SelectWave(nWave));
}

bool CSessionSetupTarget::SetFrequency(double dFrequency) {
    return Sent(m_session.SetFrequency(dFrequency));
}

bool CSessionSetupTarget::SetFilter(int nFilter) {
    return Sent(m_session.SetFilter(nFilter));
}

bool CSessionSetupTarget::SetOffset(unsigned nLevel) {
    return Sent(m_session.SetOffset(levelByte(nLevel)));
}
