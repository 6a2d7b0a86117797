// SPDX-License-Identifier: MIT
// kolvane-ctl's named setups and slot names: what the runner does for setup save and load and
// for save --name, on the setups folder and the panel's settings.
#include "ctl/ctl_runner.h"
#include "setups/setup_plan.h"
#include "setups/setup_store.h"
#include "setups/slot_names.h"

namespace {

setups::SSetup setupOf(const SGeneratorState& state) {
    return {state.nWave, state.dFrequency, state.nAmplitudeLevel, state.nOffsetLevel,
            state.nFilter};
}

}  // namespace

// Each step is the command of that name, acknowledged before the next; the first that fails
// ends the plan with its status.
class CCtlRunner::CPlanSteps : public setups::ISetupSteps {
public:
    explicit CPlanSteps(CCtlRunner& runner) : m_runner(runner) {}
    bool SetAmplitude(unsigned nLevel) override {
        return Took(m_runner.SetLevel(ECtlCommand::kAmplitude, static_cast<std::uint8_t>(nLevel)));
    }
    bool SelectWave(int nWave) override { return Took(m_runner.SelectWave(nWave)); }
    bool SetFrequency(double dFrequency) override {
        return Took(m_runner.SendFrequency(dFrequency, true));
    }
    bool SetFilter(int nFilter) override { return Took(m_runner.SelectFilter(nFilter)); }
    bool SetOffset(unsigned nLevel) override {
        return Took(m_runner.SetLevel(ECtlCommand::kOffset, static_cast<std::uint8_t>(nLevel)));
    }

    int nStatus = kExitDone;

private:
    bool Took(int status) {
        nStatus = status;
        return status == kExitDone;
    }

    CCtlRunner& m_runner;
};

int CCtlRunner::SaveSetup(const std::string& name) {
    if (const int status = ReadStatus(); status != kExitDone) return status;
    std::string error = "no folder for setups is known (neither XDG_DATA_HOME nor HOME is set)";
    if (m_env.pSetups == nullptr || !m_env.pSetups->Save(name, setupOf(m_state), error)) {
        m_env.err("kolvane-ctl: " + error + "\n");
        return kExitUsage;
    }
    Print("setup saved: " + name + "\n");
    return kExitDone;
}

// Read first, so that the plan knows which way each level moves.
int CCtlRunner::LoadSetup(const std::string& name) {
    setups::SSetup setup;
    std::string error = "no folder for setups is known (neither XDG_DATA_HOME nor HOME is set)";
    if (m_env.pSetups == nullptr || !m_env.pSetups->Load(name, setup, error)) {
        m_env.err("kolvane-ctl: " + error + "\n");
        return kExitUsage;
    }
    if (const int status = ReadStatus(); status != kExitDone) return status;
    CPlanSteps steps(*this);
    if (!setups::ApplySetup(setupOf(m_state), setup, steps)) return steps.nStatus;
    Print("setup loaded: " + name + "\n");
    return kExitDone;
}

int CCtlRunner::NameSlot(int slot, const std::string& name) {
    std::string error = "the panel's settings are not at hand";
    if (m_env.pSettings == nullptr || !setups::WriteSlotName(*m_env.pSettings, slot, name, error)) {
        m_env.err("kolvane-ctl: the slot's name was not kept: " + error + "\n");
        return kExitOutputLost;
    }
    Print(name.empty() ? "memory " + std::to_string(slot + 1) + " has no name\n"
                       : "memory " + std::to_string(slot + 1) + " named: " + name + "\n");
    return kExitDone;
}

// "memory name: 1 kHz ref\n" after status, where the slot has a name.
std::string CCtlRunner::SlotNameLine() {
    if (m_env.pSettings == nullptr) return {};
    const std::string name = setups::SlotName(*m_env.pSettings, m_state.nMemory);
    return name.empty() ? std::string() : "memory name: " + name + "\n";
}
