// SPDX-License-Identifier: MIT
#include "ctl/generator_state.h"

#include <algorithm>
#include <cmath>

#include "ctl/json_text.h"
#include "framework/number_text.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "res/resource.h"
#include "res/templates.h"
#include "session/generator_session.h"

// Carries what a session holds of the generator into the state that the command line prints and
// checks. Take fills the state; the caption and Shown functions turn its indexes and levels into
// words, which StatusText puts on lines and StatusJson into one object. The text takes the
// caller's decimal point, while the JSON keeps its own number format. UntakenSettings compares a
// run's sent settings with a reported state and words both sides with the same helpers, so its
// messages match the status output.
void SGeneratorState::Take(const SSessionState& session) {
    bKnown = session.bKnown;
    nWave = session.nWave;
    dFrequency = session.dFrequency;
    dShown = session.dShown;
    // Outside a serial wave the earlier value stays, be it -1 or a character learned before.
    if (session.bSerial) nSerialChar = session.nSerialChar;
    nAmplitudeLevel = session.nAmplitudeLevel;
    nOffsetLevel = session.nOffsetLevel;
    // A negative filter means none reported; as 0 it can be added to the first caption id in
    // FilterCaption.
    nFilter = std::max(session.nFilter, 0);
    nMemory = session.nMemory;
}

// The captions have consecutive ids, so the index is added to the first one. It is not checked
// here and must be that of an existing wave.
std::string WaveCaption(int waveIndex) {
    return std::string(res::GeneratorCaption(res::IDC_WAVE_FIRST + waveIndex));
}

std::string FilterCaption(int filterIndex) {
    return std::string(res::GeneratorCaption(res::IDC_FILTER_FIRST + filterIndex));
}

// Uses dShown, not the unrounded dFrequency, so the figure is the one in the frequency box. The
// wave decides the unit: 9600 reads "9600 Bd" on a serial wave and "9600 Hz" on another.
std::string ShownFrequency(const SGeneratorState& state, char decimalPoint) {
    return LocalizedNumber(FormatDouble(state.dShown), decimalPoint) +
           (state.IsSerial() ? " Bd" : " Hz");
}

std::string ShownAmplitude(std::uint8_t level, char decimalPoint) {
    return LocalizedNumber(levels::AmplitudeText(level).c_str(), decimalPoint) + " V";
}

std::string ShownOffset(std::uint8_t level, char decimalPoint) {
    return LocalizedNumber(levels::OffsetText(level).c_str(), decimalPoint) + " V";
}

std::string StatusText(const SGeneratorState& state, char decimalPoint) {
    std::string text = "wave: " + WaveCaption(state.nWave) + "\n";
    text += "frequency: " + ShownFrequency(state, decimalPoint) + "\n";
    text += "amplitude: " + ShownAmplitude(state.nAmplitudeLevel, decimalPoint) + "\n";
    text += "offset: " + ShownOffset(state.nOffsetLevel, decimalPoint) + "\n";
    text += "filter: " + FilterCaption(state.nFilter) + "\n";
    // Slots count from 0 inside and from 1 for the user: nMemory 0 prints as 1.
    text += "memory: " + std::to_string(state.nMemory + 1) + "\n";
    // Left out while the character is unknown (-1) or the wave is not serial, when a kept value
    // would not apply.
    if (state.IsSerial() && state.nSerialChar >= 0)
        text += "serial char: " + std::to_string(state.nSerialChar) + "\n";
    return text;
}

std::string StatusJson(const SGeneratorState& state, std::string_view error, int nExit) {
    std::string json = "{\"wave\": " + JsonString(WaveCaption(state.nWave));
    json += ", \"frequency\": " + JsonNumber(state.dShown);
    json += ", \"unit\": " + JsonString(state.IsSerial() ? "Bd" : "Hz");
    // The label texts are JSON numbers as they stand: "3.30", "-1.00".
    json += std::string(", \"amplitude\": ") + levels::AmplitudeText(state.nAmplitudeLevel).c_str();
    json += std::string(", \"offset\": ") + levels::OffsetText(state.nOffsetLevel).c_str();
    json += ", \"filter\": " + JsonString(FilterCaption(state.nFilter));
    json += ", \"memory\": " + std::to_string(state.nMemory + 1);
    if (state.IsSerial() && state.nSerialChar >= 0)
        json += ", \"serial_char\": " + std::to_string(state.nSerialChar);
    // The exit status is written only together with an error; without one nExit has no effect.
    if (!error.empty()) {
        json += ", \"error\": " + JsonString(error) + ", \"exit\": " + std::to_string(nExit);
    }
    return json + "}\n";
}

std::string NotTakenLine(const std::string& what) {
    return "kolvane-ctl: the generator did not take the " + what + "\n";
}

// Returns "" when each setting sent matches the report. The order of the calls below is the order
// of the lines.
std::string UntakenSettings(const SSentSettings& sent, const SGeneratorState& reported,
                            const std::string& frequencyFault, char decimalPoint) {
    std::string faults;
    const auto check = [&faults](const std::optional<int>& sentValue, int nReported,
                                 const std::string& what) {
        // A setting that was not sent holds no value and is not judged, whatever the generator
        // reports.
        if (sentValue && *sentValue != nReported) faults += NotTakenLine(what);
    };
    // The message passed to check is built before check decides, even for a setting that was not
    // sent. The 0 only lets that text be built; it is then dropped.
    const auto level = [](const std::optional<int>& value) {
        return static_cast<std::uint8_t>(value.value_or(0));
    };
    check(sent.nWave, reported.nWave,
          "waveform " + WaveCaption(sent.nWave.value_or(0)) + " (it reports " +
              WaveCaption(reported.nWave) + ")");
    // Already whole lines or "", so it is added as it stands, between the wave and the levels.
    faults += frequencyFault;
    check(sent.nAmplitude, reported.nAmplitudeLevel,
          "amplitude " + ShownAmplitude(level(sent.nAmplitude), decimalPoint) + " (it reports " +
              ShownAmplitude(reported.nAmplitudeLevel, decimalPoint) + ")");
    check(sent.nOffset, reported.nOffsetLevel,
          "offset " + ShownOffset(level(sent.nOffset), decimalPoint) + " (it reports " +
              ShownOffset(reported.nOffsetLevel, decimalPoint) + ")");
    check(sent.nFilter, reported.nFilter,
          "filter " + FilterCaption(sent.nFilter.value_or(0)) + " (it reports " +
              FilterCaption(reported.nFilter) + ")");
    // Both numbers are raised by 1 for the message only: 3 sent and 1 reported reads "memory slot
    // 4 (it reports 2)".
    check(sent.nMemory, reported.nMemory,
          "memory slot " + std::to_string(sent.nMemory.value_or(0) + 1) + " (it reports " +
              std::to_string(reported.nMemory + 1) + ")");
    return faults;
}
