// SPDX-License-Identifier: MIT
#include "setups/setup_plan.h"

namespace setups {

// Compares two setups and sends only the differences, one step at a time, through an ISetupSteps.
// PlanSetup decides the order and ApplySetup carries it out with the values of `to`. The amplitude
// stands in one of two places: going from level 200 to 50 with a new wave gives kAmplitude, kWave,
// while 50 to 200 gives kWave, kAmplitude.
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

bool ApplySetup(const SSetup& from, const SSetup& to, ISetupSteps& steps) {
    for (const ESetupStep step : PlanSetup(from, to)) {
        bool bSent = false;
        switch (step) {
            case ESetupStep::kAmplitude:
                bSent = steps.SetAmplitude(to.nAmplitudeLevel);
                break;
            case ESetupStep::kWave:
                bSent = steps.SelectWave(to.nWave);
                break;
            case ESetupStep::kFrequency:
                bSent = steps.SetFrequency(to.dFrequency);
                break;
            case ESetupStep::kFilter:
                bSent = steps.SetFilter(to.nFilter);
                break;
            case ESetupStep::kOffset:
                bSent = steps.SetOffset(to.nOffsetLevel);
                break;
        }
        // Steps already sent are not undone, so the generator is left between the two setups. A
        // rising amplitude is planned last, so a failure before it leaves the output at the lower
        // level.
        if (!bSent) return false;
    }
    // An empty plan also ends here, with success and nothing sent.
    return true;
}

}  // namespace setups
