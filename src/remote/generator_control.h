// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// The generator as the SCPI executor drives it: the operations of the session, each with its
// completion, and what the panel shows. The session's front end realises it.
class IGeneratorControl {
public:
    enum class EResult {
        kDone,      // acknowledged, or the record applied
        kNoAnswer,  // no acknowledgement or record in time
        kNotReady,  // the port is not ready: nothing was sent
    };
    using Done = std::function<void(EResult)>;

    struct SShown {
        bool bReady = false;
        bool bAnswering = false;
        int nWave = 0;
        double dFrequency = 0.0;  // as the frequency box shows it
        int nAmplitudeLevel = 0;
        int nOffsetLevel = 0;
        int nFilter = 0;
        int nSlot = 0;
        int nSerialChar = 0;
    };

    virtual ~IGeneratorControl() = default;
    virtual SShown Shown() const = 0;
    virtual void SelectWave(int waveIndex, Done done) = 0;
    virtual void SetFrequency(double value, Done done) = 0;
    virtual void SetFilter(int filterIndex, Done done) = 0;
    virtual void SetAmplitude(int level, Done done) = 0;
    virtual void SetOffset(int level, Done done) = 0;
    virtual void SelectMemory(int slot, Done done) = 0;
    // Stores the current setting in a memory slot 0 to 7.
    virtual void Save(int slot, Done done) = 0;
    virtual void RequestStatus(Done done) = 0;
};
