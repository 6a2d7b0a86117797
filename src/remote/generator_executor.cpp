// SPDX-License-Identifier: MIT
#include "remote/generator_executor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "protocol/frequency.h"
#include "protocol/levels.h"

namespace {

using S = EScpiSetting;
using R = IGeneratorControl::EResult;

// From this wave index on, State gives the limits and default as bit rates instead of frequencies.
constexpr int kFirstSerialWave = 6;
constexpr double kDefaultFrequency = 1000.0;  // Hz
constexpr double kDefaultBitRate = 9600.0;    // Bd
constexpr double kMaxSweepSeconds = 3600.0;
const SScpiSweep kDefaultSweep{false, 100.0, 10000.0, 1.0, false};

// The volts a level shows: level x 0.0189, truncated to hundredths, in integers as the labels.
double shownVolts(int level) {
    // Level 255 gives 48195 / 100 = 481, so 4.81 V, where rounding would give 4.82.
    constexpr int kStepPer10000 = 189, kHundredths = 100;
    return (level * kStepPer10000 / kHundredths) / static_cast<double>(kHundredths);
}

EScpiOutcome outcomeOf(R result) {
    switch (result) {
        case R::kDone:
            return EScpiOutcome::kDone;
        case R::kNoAnswer:
            return EScpiOutcome::kNoAcknowledgement;
        case R::kNotReady:
            return EScpiOutcome::kNotReady;
    }
    // Reached only by a value outside the enumerators; it counts as a failure.
    return EScpiOutcome::kNoAcknowledgement;
}

IGeneratorControl::Done relay(IScpiExecutor::Done done) {
    return [done = std::move(done)](R result) { done(outcomeOf(result)); };
}

}  // namespace

CGeneratorExecutor::CGeneratorExecutor(IGeneratorControl& control)
    : m_control(control), m_sweep(kDefaultSweep) {}

SScpiState CGeneratorExecutor::State() const {
    const IGeneratorControl::SShown shown = m_control.Shown();
    SScpiState state;
    state.bReady = shown.bReady;
    state.bAnswering = shown.bAnswering;
    state.nWave = shown.nWave;
    state.dFrequency = shown.dFrequency;
    state.dAmplitude = shownVolts(shown.nAmplitudeLevel);
    // A higher offset level means a lower voltage: level 100 reads as -1.89 V.
    state.dOffset = -shownVolts(shown.nOffsetLevel);
    state.bOutputOn = m_bOutputOn;
    state.nFilter = shown.nFilter;
    state.nSlot = shown.nSlot;
    state.nSerialChar = shown.nSerialChar;
    state.sweep = m_sweep;
    // The running flag is kept in m_bSweeping alone; the copy inside m_sweep is not updated, so it
    // is filled in here.
    state.sweep.bRunning = m_bSweeping;
    const bool bSerial = shown.nWave >= kFirstSerialWave;
    state.limits.dMinFrequency = bSerial ? frequency::kMinBitRate : frequency::kMinEditFrequency;
    state.limits.dMaxFrequency = bSerial ? frequency::kMaxBitRate : frequency::kMaxEditFrequency;
    state.limits.dDefaultFrequency = bSerial ? kDefaultBitRate : kDefaultFrequency;
    state.limits.dMaxAmplitude = levels::kMaxLevelVolts;
    state.limits.dDefaultAmplitude = 1.0;
    state.limits.dMinOffset = -levels::kMaxLevelVolts;
    state.limits.dMinSweepTime = kMinStepSeconds;
    state.limits.dMaxSweepTime = kMaxSweepSeconds;
    state.limits.dDefaultSweepTime = kDefaultSweep.dTime;
    return state;
}

// Settings for the generator return from the switch and complete through the control's callback.
// The sweep settings live here only: they break out to the common end and complete before Apply
// returns.
void CGeneratorExecutor::Apply(const SScpiSetting& setting, Done done) {
    switch (setting.eKind) {
        case S::kWave:
            m_control.SelectWave(setting.nIndex, relay(std::move(done)));
            return;
        case S::kFrequency:
            m_control.SetFrequency(setting.dValue, relay(std::move(done)));
            return;
        case S::kAmplitude:
            ApplyAmplitude(setting.dValue, std::move(done));
            return;
        case S::kOffset:
            m_control.SetOffset(levels::NearestOffsetLevel(setting.dValue), relay(std::move(done)));
            return;
        case S::kOutput:
            ApplyOutput(setting.nIndex != 0, std::move(done));
            return;
        case S::kFilter:
            m_control.SetFilter(setting.nIndex, relay(std::move(done)));
            return;
        case S::kSelectSlot:
            m_control.SelectMemory(setting.nIndex, relay(std::move(done)));
            return;
        case S::kSaveSlot:
            m_control.Save(setting.nIndex, relay(std::move(done)));
            return;
        case S::kStatusQuery:
            m_control.RequestStatus(relay(std::move(done)));
            return;
        case S::kSweepStart:
            m_sweep.dStart = setting.dValue;
            break;
        case S::kSweepStop:
            m_sweep.dStop = setting.dValue;
            break;
        case S::kSweepTime:
            m_sweep.dTime = setting.dValue;
            break;
        case S::kSweepSpacing:
            m_sweep.bLogarithmic = setting.nIndex != 0;
            break;
        case S::kSweep:
            if (setting.nIndex == 0) {
                SetSweeping(false);
            } else if (!m_bSweeping) {
                StartSweep();
            }
            break;
        case S::kReset:
            SetSweeping(false);
            m_sweep = kDefaultSweep;
            break;
    }
    // Fills the points for a sweep just started and rebuilds them when a running one is changed.
    // The point index stays, so a changed sweep goes on from the same position in the new list.
    if (m_bSweeping) m_points = SweepPoints();
    done(EScpiOutcome::kDone);
}

void CGeneratorExecutor::ApplyAmplitude(double volts, Done done) {
    const int level = levels::NearestAmplitudeLevel(volts);
    // With the output off, sending the level would switch it on again, so it is only remembered
    // for ApplyOutput.
    if (!m_bOutputOn) {
        m_nHeldLevel = level;
        done(EScpiOutcome::kDone);
        return;
    }
    m_control.SetAmplitude(level, relay(std::move(done)));
}

void CGeneratorExecutor::ApplyOutput(bool bOn, Done done) {
    // A repeated "off" must stop here: it would otherwise read the level 0 already sent and
    // overwrite the held one.
    if (bOn == m_bOutputOn) {
        done(EScpiOutcome::kDone);
        return;
    }
    if (bOn) {
        const std::weak_ptr<bool> alive = m_alive;
        m_control.SetAmplitude(m_nHeldLevel, [this, alive, done = std::move(done)](R result) {
            // The output counts as on only once acknowledged; after a failure it stays off and the
            // held level is kept for another try. The caller's completion runs even when this
            // executor is gone.
            if (result == R::kDone && !alive.expired()) m_bOutputOn = true;
            done(outcomeOf(result));
        });
        return;
    }
    // Read before the 0 is sent, since afterwards the control may show 0.
    const int held = m_control.Shown().nAmplitudeLevel;
    const std::weak_ptr<bool> alive = m_alive;
    m_control.SetAmplitude(0, [this, alive, held, done = std::move(done)](R result) {
        if (result == R::kDone && !alive.expired()) {
            m_bOutputOn = false;
            m_nHeldLevel = held;
        }
        done(outcomeOf(result));
    });
}

void CGeneratorExecutor::StartSweep() {
    m_nPoint = 0;
    m_dPassStartMs = -1.0;
    SetSweeping(true);
}

void CGeneratorExecutor::SetSweeping(bool bSweeping) {
    // The watch hears of changes only, so a stop without a running sweep is silent.
    if (m_bSweeping == bSweeping) return;
    m_bSweeping = bSweeping;
    if (m_sweepWatch) m_sweepWatch(bSweeping);
}

std::vector<double> CGeneratorExecutor::SweepPoints() const {
    // A time that is a whole number of steps counts as one, despite the rounding of the division.
    constexpr double kSlack = 1e-9;
    // For example, 0.3 / 0.1 comes out just below 3 and would be floored to 2 without the slack.
    const double steps = std::floor(m_sweep.dTime / kMinStepSeconds + kSlack);
    // One point more than steps: 1 s gives 11 points. Long sweeps stop at 1001, so 3600 s means
    // 3.6 s a step. The minimum of 2 keeps the divisions by count - 1 valid here and in Tick.
    const int nPoints = static_cast<int>(std::clamp(steps + 1.0, 2.0, double{kMaxSweepPoints}));
    std::vector<double> points;
    points.reserve(static_cast<std::size_t>(nPoints));
    for (int i = 0; i < nPoints; ++i) {
        const double t = static_cast<double>(i) / (nPoints - 1);
        // Halfway from 100 to 10000, the logarithmic form gives 1000 and the linear one 5050. The
        // former needs a start other than 0 and a positive ratio.
        points.push_back(m_sweep.bLogarithmic
                             ? m_sweep.dStart * std::pow(m_sweep.dStop / m_sweep.dStart, t)
                             : m_sweep.dStart + (m_sweep.dStop - m_sweep.dStart) * t);
    }
    return points;
}

void CGeneratorExecutor::Tick(double nowMs) {
    // One step is under way at a time; a slow answer delays the next step instead of queueing
    // more.
    if (!m_bSweeping || m_bStepInFlight || m_points.empty()) return;
    // Reached after the last point, or when a change has left the list shorter than the index.
    if (m_nPoint >= m_points.size()) {
        m_nPoint = 0;
        m_dPassStartMs = -1.0;
    }
    if (m_dPassStartMs < 0.0) m_dPassStartMs = nowMs;
    const double stepMs = m_sweep.dTime * 1000.0 / static_cast<double>(m_points.size() - 1);
    // Due times count from the start of the pass, so a late tick does not shift later points: with
    // 11 points in 1 s, index 3 is due at 300 ms.
    if (nowMs < m_dPassStartMs + stepMs * static_cast<double>(m_nPoint)) return;
    // Set before the call, because a completion that runs inside it would otherwise be overwritten
    // and block the sweep.
    m_bStepInFlight = true;
    const std::weak_ptr<bool> alive = m_alive;
    // The result is ignored: a step that fails is passed over and the sweep goes on.
    m_control.SetFrequency(m_points[m_nPoint++], [this, alive](R) {
        if (!alive.expired()) m_bStepInFlight = false;
    });
}
