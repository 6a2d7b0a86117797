// SPDX-License-Identifier: MIT
#include "setups/setup_plan.h"

namespace setups {

std::vector<ESetupStep> PlanSetup(const SSetup& from, const SSetup& to) {
    const bool known = IsValidSetup(from);
    const bool amplitudeChanges = !known || from.nAmplitudeLevel != to.nAmplitudeLevel;
    const bool amplitudeDrops = known && to.nAmplitudeLevel < from.nAmplitudeLevel;
    std::vector<ESetupStep> steps;
    if (amplitudeDrops) steps.push_back(ESetupStep::kAmplitude);
    if (!known || from.nWave != to.nWave) steps.push_back(ESetupStep::kWave);
    if (!known || from.dFrequency != to.dFrequency) steps.push_back(ESetupStep::kFrequency);
    if (!known || from.nFilter != to.nFilter) steps.push_back(ESetupStep::kFilter);
    if (!known || from.nOffsetLevel != to.nOffsetLevel) steps.push_back(ESetupStep::kOffset);
    if (amplitudeChanges && !amplitudeDrops) steps.push_back(ESetupStep::kAmplitude);
    return steps;
}

}  // namespace setups
