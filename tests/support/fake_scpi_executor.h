// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "scpi/scpi_executor.h"

// An executor that records every setting and applies it to a state of its own. Settings finish
// at once, or, with bHold, when the test finishes them.
class CFakeScpiExecutor : public IScpiExecutor {
public:
    // Starts as a device that is ready and answering, so a test can apply settings without any
    // setup. Wave, filter, slot, offset and output keep the defaults of SScpiState.
    CFakeScpiExecutor() {
        state.bReady = true;
        state.bAnswering = true;
        state.dFrequency = 1000.0;
        state.dAmplitude = 1.0;
        state.nSerialChar = 'A';
        // Filled by position: a change in the order of the struct's fields must be followed here.
        state.sweep = {false, 100.0, 10000.0, 1.0, false};
        state.limits = {.dMinFrequency = 0.2,
                        .dMaxFrequency = 150000.0,
                        .dDefaultFrequency = 1000.0,
                        .dMaxAmplitude = 4.81,
                        .dDefaultAmplitude = 1.0,
                        .dMinOffset = -4.81,
                        .dMinSweepTime = 0.1,
                        .dMaxSweepTime = 3600.0,
                        .dDefaultSweepTime = 1.0};
    }

    SScpiState State() const override { return state; }
    void Apply(const SScpiSetting& setting, Done done) override {
        // Recorded before the outcome is known, so the list also has settings that are still held
        // or that failed.
        applied.push_back(setting);
        if (bHold) {
            // Until Finish, the state stays as it is and the callback isn't called; the queue owns
            // both the setting and the callback.
            held.emplace_back(setting, std::move(done));
            return;
        }
        // The state changes before the callback runs, so a callback that reads State() sees the
        // new value.
        Take(setting);
        done(outcome);
    }
    // Finishes the oldest held setting.
    void Finish(EScpiOutcome result = EScpiOutcome::kDone) {
        if (held.empty()) return;
        // The entry is moved out and popped before its callback runs. A callback may then call
        // Apply, which can add to the queue, without disturbing the entry being finished.
        auto [setting, done] = std::move(held.front());
        held.pop_front();
        if (result == EScpiOutcome::kDone) Take(setting);
        done(result);
    }

    SScpiState state;
    std::vector<SScpiSetting> applied;
    // What Apply reports when it doesn't hold; Finish reports its own argument instead. Take reads
    // this too, so it must be kDone for a setting to reach the state.
    EScpiOutcome outcome = EScpiOutcome::kDone;
    bool bHold = false;
    std::deque<std::pair<SScpiSetting, Done>> held;

private:
    // Copies one setting into the state. Choices and switches come in nIndex, where any nonzero
    // value means on, and quantities come in dValue. No value is checked against state.limits.
    void Take(const SScpiSetting& setting) {
        if (outcome != EScpiOutcome::kDone) return;
        switch (setting.eKind) {
            case EScpiSetting::kWave:
                state.nWave = setting.nIndex;
                break;
            case EScpiSetting::kFrequency:
                state.dFrequency = setting.dValue;
                break;
            case EScpiSetting::kAmplitude:
                state.dAmplitude = setting.dValue;
                break;
            case EScpiSetting::kOffset:
                state.dOffset = setting.dValue;
                break;
            case EScpiSetting::kOutput:
                state.bOutputOn = setting.nIndex != 0;
                break;
            case EScpiSetting::kFilter:
                state.nFilter = setting.nIndex;
                break;
            case EScpiSetting::kSelectSlot:
                state.nSlot = setting.nIndex;
                break;
            case EScpiSetting::kSweepStart:
                state.sweep.dStart = setting.dValue;
                break;
            case EScpiSetting::kSweepStop:
                state.sweep.dStop = setting.dValue;
                break;
            case EScpiSetting::kSweepTime:
                state.sweep.dTime = setting.dValue;
                break;
            case EScpiSetting::kSweepSpacing:
                state.sweep.bLogarithmic = setting.nIndex != 0;
                break;
            case EScpiSetting::kSweep:
                state.sweep.bRunning = setting.nIndex != 0;
                break;
            // A reset only stops the sweep; its start, stop, time and spacing stay, as do the
            // wave, levels and output.
            case EScpiSetting::kReset:
                state.sweep.bRunning = false;
                break;
            // Other kinds are still recorded and answered but leave the state alone.
            default:
                break;
        }
    }
};
