// SPDX-License-Identifier: MIT
#include "setups/setup_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <system_error>

#include "framework/number_text.h"
#include "framework/si_value.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "res/resource.h"
#include "res/templates.h"

namespace setups {

namespace {

// Writes a setup as "Entry = value" lines and reads such lines back. SetupText puts the entries
// out in the order of EEntry, while ParseSetupText takes them in any order: takeLine finds the
// entry and marks it in seen, and takeValue checks and stores its value. Values gather in an
// SParsed, so the caller's name and setup change only when the whole text is valid. SetupText
// expects a setup that passes IsValidSetup, because it adds wave and filter to caption ids as they
// are.
constexpr int kWaveCount = 8, kFilterCount = 4, kFirstSerialWave = 6;
constexpr char kComment = '#';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The values index both kEntries and seen, so a new entry needs its place here, its word at the
// same position in kEntries and a case in takeValue.
enum EEntry : int { kName, kWave, kFrequency, kAmplitude, kOffset, kFilter, kEntryCount };
constexpr std::array<std::string_view, kEntryCount> kEntries{"Name",      "Wave",   "Frequency",
                                                             "Amplitude", "Offset", "Filter"};

// The shortest text that reads back as the same double: a frequency read off the generator
// (999.9956203460693) must convert to the same word again, which 15 digits do not promise.
std::string exactNumber(double value) {
    std::array<char, 32> text{};
    // Without a precision, to_chars gives the shortest form that round-trips, and no locale
    // affects it. That may be an exponent form: 1000 stays "1000", but 100000 becomes "1e+05". 32
    // characters are enough for any double in this form.
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? std::string(text.data(), end) : FormatDouble(value);
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // '\r' is removed at the end only: lines are split at '\n', so a file with Windows line ends
    // leaves one there.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Letters compared without case, blanks not at all: "saw INV." and "100kHz" are fine by hand.
std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The index of the radio among count radios from firstId whose caption the text names; -1.
int captionIndex(std::string_view text, int firstId, int count) {
    // The captions must have consecutive ids in index order. SetupText uses the same sum the other
    // way, so a caption it writes leads back to its index.
    for (int i = 0; i < count; ++i) {
        if (folded(res::GeneratorCaption(firstId + i)) == folded(text)) return i;
    }
    return -1;
}

int entryIndex(std::string_view key) {
    for (int i = 0; i < kEntryCount; ++i) {
        if (folded(kEntries[static_cast<std::size_t>(i)]) == folded(key)) return i;
    }
    return -1;
}

// Holds values while the text is still being read; they count only once every entry has been seen.
struct SParsed {
    std::string name;
    SSetup setup;
};

// Takes one value into parsed; an empty result when it is valid, otherwise why not.
std::string takeValue(int entry, std::string_view value, SParsed& parsed) {
    double number = 0.0;
    switch (entry) {
        case kName:
            parsed.name = std::string(value);
            return NameProblem(parsed.name);
        case kWave:
            // A -1 may stay in parsed, but the problem returned with it ends the parse before
            // parsed is handed on.
            parsed.setup.nWave = captionIndex(value, res::IDC_WAVE_FIRST, kWaveCount);
            return parsed.setup.nWave < 0 ? "no such wave" : "";
        case kFilter:
            parsed.setup.nFilter = captionIndex(value, res::IDC_FILTER_FIRST, kFilterCount);
            return parsed.setup.nFilter < 0 ? "no such filter" : "";
        case kFrequency:
            if (!ParseSiValue(value, kFrequencyUnits, '.', number) ||
                number < frequency::kMinEditFrequency || number > frequency::kMaxEditFrequency) {
                return "a frequency from 0.2 to 150000 Hz (or Bd) is wanted";
            }
            parsed.setup.dFrequency = number;
            return {};
        case kAmplitude:
        case kOffset: {
            const bool amplitude = entry == kAmplitude;
            // The file holds volts and the setup holds level bytes, so the conversion is made
            // here. A negative level stands for each kind of refusal, whether the value does not
            // read as a voltage or has no level, and both get the same message.
            const int level = !ParseSiValue(value, kVoltageUnits, '.', number) ? -1
                              : amplitude ? levels::NearestAmplitudeLevel(number)
                                          : levels::NearestOffsetLevel(number);
            if (level < 0) {
                return amplitude ? "an amplitude from 0 to 4.81 V is wanted"
                                 : "an offset from -4.81 to 0 V is wanted";
            }
            (amplitude ? parsed.setup.nAmplitudeLevel : parsed.setup.nOffsetLevel) =
                static_cast<unsigned>(level);
            return {};
        }
        default:
            return "unknown entry";
    }
}

// Reads "Entry = value" into parsed; an empty result when it is valid, otherwise why not.
std::string takeLine(std::string_view line, std::array<bool, kEntryCount>& seen, SParsed& parsed) {
    // The first '=' divides the line, so later ones belong to the value: "Name = a=b" gives the
    // name "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "\"Entry = value\" is wanted";
    const std::string_view key = trim(line.substr(0, equals));
    const int entry = entryIndex(key);
    if (entry < 0) return "unknown entry \"" + std::string(key) + "\"";
    // A repeated entry is refused rather than letting the last one win, so a line copied and
    // forgotten by hand does not silently change the setup.
    if (seen[static_cast<std::size_t>(entry)]) return std::string(key) + " given twice";
    seen[static_cast<std::size_t>(entry)] = true;
    const std::string problem = takeValue(entry, trim(line.substr(equals + 1)), parsed);
    return problem.empty()
               ? problem
               : std::string(kEntries[static_cast<std::size_t>(entry)]) + ": " + problem;
}

}  // namespace

std::string SetupText(const std::string& name, const SSetup& setup) {
    // Waves 6 and 7 are the serial ones, whose frequency is written in Bd instead of Hz.
    const bool serial = setup.nWave >= kFirstSerialWave;
    std::string text = "# Kolvane setup: one entry a line, edit freely.\n";
    text += "Name = " + name + "\n";
    text +=
        "Wave = " + std::string(res::GeneratorCaption(res::IDC_WAVE_FIRST + setup.nWave)) + "\n";
    text += "Frequency = " + exactNumber(setup.dFrequency) + (serial ? " Bd\n" : " Hz\n");
    text +=
        std::string("Amplitude = ") + levels::AmplitudeText(setup.nAmplitudeLevel).c_str() + " V\n";
    text += std::string("Offset = ") + levels::OffsetText(setup.nOffsetLevel).c_str() + " V\n";
    text +=
        "Filter = " + std::string(res::GeneratorCaption(res::IDC_FILTER_FIRST + setup.nFilter)) +
        "\n";
    return text;
}

bool ParseSetupText(std::string_view text, std::string& name, SSetup& setup, std::string& problem) {
    // This also catches the extra byte that readBounded lets through.
    if (text.size() > kMaxSetupFileBytes) {
        problem = "larger than a setup can be";
        return false;
    }
    // Some editors put this mark at the start of a file; left in, it would become part of the
    // first key or hide a leading '#'. substr shortens itself to the text, so a text under three
    // bytes is no problem.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    SParsed parsed;
    std::array<bool, kEntryCount> seen{};
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // A last line without '\n' leaves nothing to read and ends the loop. When '\n' is the last
        // character, end + 1 equals the size, which substr allows and answers with an empty view.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // '#' marks a comment only at the start of a line, so "Name = A # B" keeps its whole
        // value. Skipped lines have been counted already, so the number in a message matches the
        // one an editor shows.
        if (line.empty() || line.front() == kComment) continue;
        const std::string fault = takeLine(line, seen, parsed);
        if (!fault.empty()) {
            problem = "line " + FormatInt(lineNumber) + ": " + fault;
            return false;
        }
    }
    // No entry has a default: a missing one would otherwise pass as zero, which is a valid wave,
    // level and filter. The first one missing in the order of EEntry is named.
    for (int i = 0; i < kEntryCount; ++i) {
        if (!seen[static_cast<std::size_t>(i)]) {
            problem = std::string(kEntries[static_cast<std::size_t>(i)]) + " is missing";
            return false;
        }
    }
    name = parsed.name;
    setup = parsed.setup;
    return true;
}

}  // namespace setups
