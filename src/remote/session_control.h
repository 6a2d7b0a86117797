// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>

#include "remote/generator_control.h"
#include "session/generator_session.h"

// The generator's operations as one caller of the session: each completion goes to the done of
// its operation, in the order the session ends them.
class CSessionControl : public IGeneratorControl {
public:
    explicit CSessionControl(CGeneratorSession& session);
    ~CSessionControl() override;
    CSessionControl(const CSessionControl&) = delete;
    CSessionControl& operator=(const CSessionControl&) = delete;

    SShown Shown() const override;
    void SelectWave(int waveIndex, Done done) override;
    void SetFrequency(double value, Done done) override;
    void SetFilter(int filterIndex, Done done) override;
    void SetAmplitude(int level, Done done) override;
    void SetOffset(int level, Done done) override;
    void SelectMemory(int slot, Done done) override;
    void Save(int slot, Done done) override;
    void RequestStatus(Done done) override;

    // An operation of this caller is queued or awaits its answer.
    bool IsBusy() const { return !m_pending.empty(); }
    // Called when an operation is asked for, so that the owner services the session at once.
    void SetWakeUp(std::function<void()> wakeUp) { m_wakeUp = std::move(wakeUp); }

private:
    void Track(CGeneratorSession::Ticket ticket, Done done);
    void OnCompletion(CGeneratorSession::Ticket ticket, ECompletion eEnd);

    CGeneratorSession& m_session;
    CGeneratorSession::CallerId m_nCaller;
    std::map<CGeneratorSession::Ticket, Done> m_pending;
    // Completions that came before their ticket was known: the session ends an operation it
    // cannot send while it is being asked.
    std::map<CGeneratorSession::Ticket, ECompletion> m_early;
    std::function<void()> m_wakeUp;
};
