// SPDX-License-Identifier: MIT
#pragma once

// The order in which a setup is applied, so that the output never carries more than either
// the old or the new setting: the amplitude goes down first where it drops and up last where it
// rises; wave, frequency, filter and offset change in between, at the smaller of the two.

#include <vector>

#include "setups/setup.h"

namespace setups {

enum class ESetupStep { kAmplitude, kWave, kFrequency, kFilter, kOffset };

// The steps that take the generator from `from` to `to`, each once, only those that change
// something. A wave change is followed by the frequency where it differs from the one `from`
// holds, since choosing a wave sends the frequency held. A `from` that is not valid (nothing
// known yet) changes everything, the amplitude last.
std::vector<ESetupStep> PlanSetup(const SSetup& from, const SSetup& to);

// What carries the steps to the generator: each sends one command (or the wave with its
// frequency) and returns false when it could not, which ends the run.
class ISetupSteps {
public:
    virtual ~ISetupSteps() = default;
    virtual bool SetAmplitude(unsigned nLevel) = 0;
    virtual bool SelectWave(int nWave) = 0;
    virtual bool SetFrequency(double dFrequency) = 0;
    virtual bool SetFilter(int nFilter) = 0;
    virtual bool SetOffset(unsigned nLevel) = 0;
};

// Runs the plan from `from` to `to`; false when a step failed (the steps after it not sent).
bool ApplySetup(const SSetup& from, const SSetup& to, ISetupSteps& steps);

}  // namespace setups
