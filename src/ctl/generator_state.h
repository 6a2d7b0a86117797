// SPDX-License-Identifier: MIT
#pragma once

// What the command line knows of the generator: the status record it read, with what it has
// sent since applied; and the text and JSON it shows of it, as the panel would show it.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/protocol.h"

struct SSessionState;

struct SGeneratorState {
    bool bKnown = false;      // a status record has been read
    int nWave = 0;            // wave index
    double dFrequency = 0.0;  // the committed value, unrounded (the panel's m_dFrequency)
    double dShown = 0.0;      // what the frequency box shows
    int nSerialChar = -1;     // -1 until a serial record or the settings name it
    std::uint8_t nAmplitudeLevel = 0;
    std::uint8_t nOffsetLevel = 0;
    int nFilter = 0;
    int nMemory = 0;

    // What a generator session holds of the generator; the serial character only while a
    // serial wave names it, and no filter (none reported yet) as the first.
    void Take(const SSessionState& session);
    bool IsSerial() const { return nWave >= protocol::kFirstSerialWave; }
};

std::string WaveCaption(int waveIndex);
std::string FilterCaption(int filterIndex);
// The figures of the text output carry decimalPoint, the user's locale's separator.
// "999.996 Hz", "9600 Bd"
std::string ShownFrequency(const SGeneratorState& state, char decimalPoint);
// "3.30 V", "-1.00 V"
std::string ShownAmplitude(std::uint8_t level, char decimalPoint);
std::string ShownOffset(std::uint8_t level, char decimalPoint);
// The lines of `status`, each ending in a newline.
std::string StatusText(const SGeneratorState& state, char decimalPoint);
// One JSON object, ending in a newline; its numbers have a point whatever the locale. With an
// error, the object also holds "error" and "exit", as the object of a failed run does.
std::string StatusJson(const SGeneratorState& state, std::string_view error = {}, int nExit = 0);

// What a run sent, for --verify: each setting it sent. The frequency each runner keeps and
// checks its own way (the word on the port, the value shown through a panel).
struct SSentSettings {
    std::optional<int> nWave, nAmplitude, nOffset, nFilter, nMemory;
};

// "kolvane-ctl: the generator did not take the <what>", a line.
std::string NotTakenLine(const std::string& what);
// --verify's lines for what was sent and the reported state does not hold: the wave, then
// frequencyFault as the runner gives it ("" when the frequency was taken), then the levels,
// the filter and the slot.
std::string UntakenSettings(const SSentSettings& sent, const SGeneratorState& reported,
                            const std::string& frequencyFault, char decimalPoint);
