// SPDX-License-Identifier: MIT
// CScpiProcessor: the settings, checked against the generator's state before they go out.
#include <string>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_format.h"
#include "scpi/scpi_processor.h"

namespace {

using E = EScpiCommand;
using S = EScpiSetting;

// Settings that send bytes to the generator; the others stay on the host.
bool reachesGenerator(S kind) {
    // Only the host-side kinds are listed, so a kind added later is held to a ready port until it
    // is named here.
    switch (kind) {
        case S::kSweepStart:
        case S::kSweepStop:
        case S::kSweepTime:
        case S::kSweepSpacing:
        case S::kReset:
            return false;
        default:
            return true;
    }
}

int indexOf(const SScpiCommand& command) {
    // The parser has checked the value: a small whole number.
    return static_cast<int>(command.dValue);
}

}  // namespace

// Turns a number or keyword into a value and tells whether it may be used. Keywords take the limit
// or fallback as it stands, with no range check. With limits 0 to 20, a given 25 queues an
// out-of-range error and returns false; 0 and 20 themselves pass.
bool CScpiProcessor::Resolve(const SScpiCommand& command, double lowest, double highest,
                             double fallback, double& value) {
    switch (command.eNumber) {
        case EScpiNumber::kMinimum:
            value = lowest;
            return true;
        case EScpiNumber::kMaximum:
            value = highest;
            return true;
        case EScpiNumber::kDefault:
            value = fallback;
            return true;
        case EScpiNumber::kValue:
            break;
    }
    // The value is written before the check, so after a false return it holds the rejected number
    // and the caller must drop the setting.
    value = command.dValue;
    if (value >= lowest && value <= highest) return true;
    m_status.AddError(scpi::kDataOutOfRange, FormatScpiNumber(value) + " outside " +
                                                 FormatScpiNumber(lowest) + " to " +
                                                 FormatScpiNumber(highest));
    return false;
}

// Builds one setting from the command, then hands it to Apply. An early return starts nothing and
// leaves m_bWaiting down, so Run goes straight on to the line's next command. The port is checked
// last: a value out of range reports just that, even when the port is not ready.
void CScpiProcessor::ExecuteSetting(const SScpiCommand& command, const SScpiState& state) {
    const SScpiLimits& limits = state.limits;
    const bool bSweeping = state.sweep.bRunning;
    SScpiSetting setting;
    switch (command.eCommand) {
        case E::kSaveSlot:
            // The client's slots count from 1, the setting's from 0: slot 3 goes out as index 2.
            setting = {S::kSaveSlot, indexOf(command) - 1, 0.0};
            break;
        case E::kRecallSlot:
        case E::kMemorySlot:
            setting = {S::kSelectSlot, indexOf(command) - 1, 0.0};
            break;
        case E::kFunction:
        case E::kFrequency:
            // A running sweep refuses both the wave and the fixed frequency, before the value is
            // even looked at.
            if (bSweeping) {
                m_status.AddError(scpi::kSettingsConflict, "the sweep runs");
                return;
            }
            if (command.eCommand == E::kFunction) {
                setting = {S::kWave, indexOf(command), 0.0};
                break;
            }
            setting.eKind = S::kFrequency;
            if (!Resolve(command, limits.dMinFrequency, limits.dMaxFrequency,
                         limits.dDefaultFrequency, setting.dValue)) {
                return;
            }
            break;
        case E::kSweepStart:
        case E::kSweepStop:
            setting.eKind = command.eCommand == E::kSweepStart ? S::kSweepStart : S::kSweepStop;
            if (!Resolve(command, limits.dMinFrequency, limits.dMaxFrequency,
                         limits.dDefaultFrequency, setting.dValue)) {
                return;
            }
            break;
        case E::kAmplitude:
            setting.eKind = S::kAmplitude;
            if (!Resolve(command, 0.0, limits.dMaxAmplitude, limits.dDefaultAmplitude,
                         setting.dValue)) {
                return;
            }
            break;
        case E::kOffset:
            setting.eKind = S::kOffset;
            if (!Resolve(command, limits.dMinOffset, 0.0, 0.0, setting.dValue)) return;
            break;
        case E::kSweepTime:
            setting.eKind = S::kSweepTime;
            if (!Resolve(command, limits.dMinSweepTime, limits.dMaxSweepTime,
                         limits.dDefaultSweepTime, setting.dValue)) {
                return;
            }
            break;
        case E::kVoltageUnit:
            // Nothing goes to the executor: peak to peak is accepted silently, and another unit is
            // a conflict.
            if (indexOf(command) != scpi::kUnitPeakToPeak) {
                m_status.AddError(scpi::kSettingsConflict, "the amplitude is peak to peak");
            }
            return;
        case E::kOutput:
            setting = {S::kOutput, indexOf(command), 0.0};
            break;
        case E::kFilter:
            setting = {S::kFilter, indexOf(command), 0.0};
            break;
        case E::kSweepSpacing:
            setting = {S::kSweepSpacing, indexOf(command), 0.0};
            break;
        case E::kFrequencyMode:
        case E::kSweepState: {
            // Two commands share this case: the sweep state carries an on/off number, the
            // frequency mode a choice index. Both come down to one flag.
            const bool bOn = command.eCommand == E::kSweepState
                                 ? command.dValue != 0.0
                                 : indexOf(command) == scpi::kModeSweep;
            const auto inRange = [&limits](double value) {
                return value >= limits.dMinFrequency && value <= limits.dMaxFrequency;
            };
            // Both ends were checked when they were set, but against the limits of that moment, so
            // they are checked again against the present ones. Switching off skips this, so a
            // sweep can be stopped whatever its ends are.
            if (bOn && !(inRange(state.sweep.dStart) && inRange(state.sweep.dStop))) {
                m_status.AddError(scpi::kSettingsConflict,
                                  "start or stop outside the wave's range");
                return;
            }
            setting = {S::kSweep, bOn ? 1 : 0, 0.0};
            break;
        }
        default:
            return;
    }
    // Sweep ends, time and spacing pass even without a ready port, so a sweep can be prepared
    // beforehand.
    if (reachesGenerator(setting.eKind) && !state.bReady) {
        m_status.AddError(scpi::kHardwareMissing, "the port is not ready");
        return;
    }
    Apply(setting, command.eCommand);
}

void CScpiProcessor::Apply(const SScpiSetting& setting, EScpiCommand command) {
    // Must be set before the executor is called: a completion inside that call would otherwise be
    // ignored by OnDone, and the flag raised afterwards would hold the session for good.
    m_bWaiting = true;
    m_eWaitingFor = command;
    const std::weak_ptr<bool> alive = m_alive;
    m_executor.Apply(setting, [this, alive](EScpiOutcome outcome) {
        // This test comes before any use of the processor, which may be gone by now; m_alive ends
        // with it.
        if (alive.expired()) return;
        OnDone(outcome);
    });
}

void CScpiProcessor::OnDone(EScpiOutcome outcome) {
    if (!m_bWaiting) return;  // a second call for the same setting
    m_bWaiting = false;
    // The self-test turns its outcome into a reply and queues no error: "0" when done, "1" for
    // anything else.
    if (m_eWaitingFor == E::kSelfTest) {
        m_replies.emplace_back(outcome == EScpiOutcome::kDone ? "0" : "1");
    } else if (outcome == EScpiOutcome::kNoAcknowledgement) {
        m_status.AddError(scpi::kHardwareError, "no acknowledgement");
    } else if (outcome == EScpiOutcome::kNotReady) {
        m_status.AddError(scpi::kHardwareMissing, "the port is not ready");
    } else if (outcome == EScpiOutcome::kRefused) {
        m_status.AddError(scpi::kSettingsConflict, "not in the current state");
    }
    // Resumes the line at its next command. If the completion came inside Apply, Run returns at
    // once and the outer loop carries on.
    Run();
}
