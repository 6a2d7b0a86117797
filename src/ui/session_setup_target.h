// SPDX-License-Identifier: MIT
#pragma once

#include "session/generator_session.h"
#include "setups/setup_plan.h"
#include "ui/setups_dlg.h"

// The generator session as what a setup is taken from and applied to: the setting it knows,
// and the plan's steps as the panel's own operations, in the plan's order.
class CSessionSetupTarget : public ISetupTarget, private setups::ISetupSteps {
public:
    explicit CSessionSetupTarget(CGeneratorSession& session) : m_session(session) {}

    // The setting once a status record has told it; a filter the generator has not reported
    // yet makes it unknown.
    bool Current(setups::SSetup& setup) override;
    std::string Apply(const setups::SSetup& setup) override;

private:
    bool SetAmplitude(unsigned nLevel) override;
    bool SelectWave(int nWave) override;
    bool SetFrequency(double dFrequency) override;
    bool SetFilter(int nFilter) override;
    bool SetOffset(unsigned nLevel) override;
    bool Sent(CGeneratorSession::Ticket ticket) const;

    CGeneratorSession& m_session;
};
