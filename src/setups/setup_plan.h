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

}  // namespace setups
