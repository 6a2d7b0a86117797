// SPDX-License-Identifier: MIT
#include "ctl/generator_state.h"

#include <cmath>

#include "framework/number_text.h"
#include "generator/frequency.h"
#include "generator/levels.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// JSON has no infinity: a rate the generator cannot run at is null.
std::string jsonNumber(double value) {
    return std::isfinite(value) ? FormatDouble(value) : "null";
}

}  // namespace

void SGeneratorState::Apply(const protocol::SStatusRecord& record) {
    const frequency::SDecoded decoded =
        frequency::Decode(record.nCode, record.nHigh, record.nMiddle, record.nLow);
    bKnown = true;
    nWave = record.nWave;
    dFrequency = decoded.dFrequency;
    dShown = decoded.dEditFrequency;
    if (decoded.bSetsSerialChar) nSerialChar = decoded.nSerialChar;
    nAmplitudeLevel = record.nAmplitudeLevel;
    nOffsetLevel = record.nOffsetLevel;
    nFilter = record.nFilter;
    nMemory = record.nMemory;
}

std::string WaveCaption(int waveIndex) {
    return std::string(res::GeneratorCaption(res::IDC_WAVE_FIRST + waveIndex));
}

std::string FilterCaption(int filterIndex) {
    return std::string(res::GeneratorCaption(res::IDC_FILTER_FIRST + filterIndex));
}

std::string ShownFrequency(const SGeneratorState& state) {
    return FormatDouble(state.dShown) + (state.IsSerial() ? " Bd" : " Hz");
}

std::string ShownAmplitude(std::uint8_t level) {
    return std::string(levels::AmplitudeText(level).c_str()) + " V";
}

std::string ShownOffset(std::uint8_t level) {
    return std::string(levels::OffsetText(level).c_str()) + " V";
}

std::string StatusText(const SGeneratorState& state) {
    std::string text = "wave: " + WaveCaption(state.nWave) + "\n";
    text += "frequency: " + ShownFrequency(state) + "\n";
    text += "amplitude: " + ShownAmplitude(state.nAmplitudeLevel) + "\n";
    text += "offset: " + ShownOffset(state.nOffsetLevel) + "\n";
    text += "filter: " + FilterCaption(state.nFilter) + "\n";
    text += "memory: " + std::to_string(state.nMemory + 1) + "\n";
    if (state.IsSerial() && state.nSerialChar >= 0)
        text += "serial char: " + std::to_string(state.nSerialChar) + "\n";
    return text;
}

std::string StatusJson(const SGeneratorState& state) {
    std::string json = "{\"wave\": " + jsonString(WaveCaption(state.nWave));
    json += ", \"frequency\": " + jsonNumber(state.dShown);
    json += ", \"unit\": " + jsonString(state.IsSerial() ? "Bd" : "Hz");
    // The label texts are JSON numbers as they stand: "3.30", "-1.00".
    json += std::string(", \"amplitude\": ") + levels::AmplitudeText(state.nAmplitudeLevel).c_str();
    json += std::string(", \"offset\": ") + levels::OffsetText(state.nOffsetLevel).c_str();
    json += ", \"filter\": " + jsonString(FilterCaption(state.nFilter));
    json += ", \"memory\": " + std::to_string(state.nMemory + 1);
    if (state.IsSerial() && state.nSerialChar >= 0)
        json += ", \"serial_char\": " + std::to_string(state.nSerialChar);
    return json + "}\n";
}
