// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "remote/generator_control.h"
#include "scpi/scpi_executor.h"

// The SCPI command set on the generator: levels in volts become the nearest level byte, the
// output switch the generator lacks is an amplitude of 0 that remembers the level, and the sweep
// is stepped from the host, pass after pass until it is switched off. Shared by every client.
class CGeneratorExecutor : public IScpiExecutor {
public:
    // The shortest time between two sweep steps, in s: one poll tick of the panel.
    static constexpr double kMinStepSeconds = 0.1;
    // Points of one pass at the most.
    static constexpr int kMaxSweepPoints = 1001;

    explicit CGeneratorExecutor(IGeneratorControl& control);

    SScpiState State() const override;
    void Apply(const SScpiSetting& setting, Done done) override;
    // Steps a running sweep; called often (every few ms to one poll tick) with a steady clock.
    void Tick(double nowMs);
    bool IsSweeping() const { return m_bSweeping; }
    // Told when a sweep starts and when it ends, so that the owner ticks only while one runs.
    void SetSweepWatch(std::function<void(bool bRunning)> watch) {
        m_sweepWatch = std::move(watch);
    }

private:
    void ApplyOutput(bool bOn, Done done);
    void ApplyAmplitude(double volts, Done done);
    void StartSweep();
    void SetSweeping(bool bSweeping);
    std::vector<double> SweepPoints() const;

    IGeneratorControl& m_control;
    bool m_bOutputOn = true;
    int m_nHeldLevel = 0;  // the amplitude level while the output is off
    SScpiSweep m_sweep;
    bool m_bSweeping = false;
    bool m_bStepInFlight = false;
    std::vector<double> m_points;
    std::size_t m_nPoint = 0;
    double m_dPassStartMs = -1.0;  // -1: the next step starts a pass
    // Completions that come after this executor is gone find it expired.
    std::function<void(bool)> m_sweepWatch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
