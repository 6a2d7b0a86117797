// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// What the SCPI command set runs on: the generator's state as the panel shows it, and settings
// that finish later, on the generator's acknowledgement. The processor checks every value
// against the limits here before it hands a setting on, so an executor only sees valid ones.

// The ranges of the current wave and the sweep.
struct SScpiLimits {
    double dMinFrequency = 0.0;  // Hz, or Bd for the serial waves
    double dMaxFrequency = 0.0;
    double dDefaultFrequency = 0.0;
    double dMaxAmplitude = 0.0;  // V peak to peak, from 0
    double dDefaultAmplitude = 0.0;
    double dMinOffset = 0.0;     // V, up to 0
    double dMinSweepTime = 0.0;  // s
    double dMaxSweepTime = 0.0;
    double dDefaultSweepTime = 0.0;
};

struct SScpiSweep {
    bool bRunning = false;
    double dStart = 0.0;  // Hz or Bd
    double dStop = 0.0;
    double dTime = 0.0;  // s, one pass from start to stop
    bool bLogarithmic = false;
};

struct SScpiState {
    bool bReady = false;      // the port is open and set up
    bool bAnswering = false;  // the generator acknowledged its last command
    int nWave = 0;            // wave index 0 to 7
    double dFrequency = 0.0;  // as shown: 999.996 for 1 kHz on the square wave
    double dAmplitude = 0.0;  // V, as shown
    double dOffset = 0.0;     // V, as shown
    bool bOutputOn = true;    // off holds the amplitude at 0
    int nFilter = 0;          // filter index 0 to 3
    int nSlot = 0;            // memory slot 0 to 7
    int nSerialChar = 0;      // the character the serial waves repeat
    SScpiSweep sweep;
    SScpiLimits limits;
};

enum class EScpiSetting {
    kWave,          // nIndex: wave index
    kFrequency,     // dValue
    kAmplitude,     // dValue, V
    kOffset,        // dValue, V
    kOutput,        // nIndex: 1 on, 0 off
    kFilter,        // nIndex: filter index
    kSelectSlot,    // nIndex: memory slot 0 to 7, recalled
    kSaveSlot,      // nIndex: memory slot 0 to 7, the current setting stored there
    kSweepStart,    // dValue
    kSweepStop,     // dValue
    kSweepTime,     // dValue, s
    kSweepSpacing,  // nIndex: 1 logarithmic
    kSweep,         // nIndex: 1 runs the sweep, 0 stops it
    kReset,         // stops the sweep, the sweep settings back to their defaults
    kStatusQuery,   // asks the generator for its status record
};

struct SScpiSetting {
    EScpiSetting eKind = EScpiSetting::kStatusQuery;
    int nIndex = 0;
    double dValue = 0.0;
};

enum class EScpiOutcome {
    kDone,
    kNoAcknowledgement,  // the generator did not answer in time
    kNotReady,           // the port is not ready: nothing was sent
    kRefused,            // the generator's state does not allow it: nothing was sent
};

class IScpiExecutor {
public:
    using Done = std::function<void(EScpiOutcome)>;
    virtual ~IScpiExecutor() = default;
    virtual SScpiState State() const = 0;
    // Starts a setting; done is called once, when it has finished, possibly before Apply
    // returns.
    virtual void Apply(const SScpiSetting& setting, Done done) = 0;
};
