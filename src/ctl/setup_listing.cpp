// SPDX-License-Identifier: MIT
#include "ctl/setup_listing.h"

#include "ctl/generator_state.h"
#include "ctl/json_text.h"
#include "framework/number_text.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "protocol/protocol.h"
#include "setups/setup_store.h"

namespace {

// Turns the entries of a setup store into what a listing prints, as plain text or as one JSON
// object. Both public functions take one List() result and split it on bParsed: a parsed entry
// goes through settingText or settingJson, any other is shown by its file name and its problem. A
// wave at or past the first serial one is given in Bd instead of Hz in both forms. Nothing is kept
// between calls.
bool isSerial(int wave) {
    return wave >= protocol::kFirstSerialWave;
}

// The text rounds the frequency for display and fixes the decimal point to '.', while settingJson
// passes the stored frequency on unrounded.
std::string settingText(const setups::SSetup& s) {
    constexpr char kPoint = '.';
    std::string text = WaveCaption(s.nWave) + ", " +
                       FormatDouble(frequency::RoundForDisplay(s.dFrequency)) +
                       (isSerial(s.nWave) ? " Bd, " : " Hz, ") +
                       ShownAmplitude(static_cast<std::uint8_t>(s.nAmplitudeLevel), kPoint) +
                       ", offset " + ShownOffset(static_cast<std::uint8_t>(s.nOffsetLevel), kPoint);
    return text + (s.nFilter == 0 ? ", no filter" : ", " + FilterCaption(s.nFilter) + " filter");
}

std::string settingJson(const setups::SSetupEntry& e) {
    const setups::SSetup& s = e.setup;
    return "{\"name\": " + JsonString(e.name) + ", \"wave\": " + JsonString(WaveCaption(s.nWave)) +
           ", \"frequency\": " + JsonNumber(s.dFrequency) +
           ", \"unit\": " + JsonString(isSerial(s.nWave) ? "Bd" : "Hz") +
           ", \"amplitude\": " + JsonNumber(levels::AmplitudeVolts(s.nAmplitudeLevel)) +
           ", \"offset\": " + JsonNumber(levels::OffsetVolts(s.nOffsetLevel)) +
           ", \"filter\": " + JsonString(FilterCaption(s.nFilter)) + "}";
}

}  // namespace

std::string SetupsText(const setups::CSetupStore& store) {
    const std::vector<setups::SSetupEntry> entries = store.List();
    if (entries.empty()) return "no setups in " + store.Folder().string() + "\n";
    std::string text;
    for (const setups::SSetupEntry& e : entries) {
        text += e.bParsed ? e.name + ": " + settingText(e.setup) + "\n"
                          : e.fileName + ": not a setup (" + e.problem + "), left as it is\n";
    }
    return text;
}

std::string SetupsJson(const setups::CSetupStore& store) {
    std::string good, broken;
    for (const setups::SSetupEntry& e : store.List()) {
        // A comma goes in only when the entry's own list already holds something: good, broken,
        // good gives two setups with one comma between them and a broken list with none.
        std::string& list = e.bParsed ? good : broken;
        if (!list.empty()) list += ", ";
        list += e.bParsed ? settingJson(e)
                          : "{\"file\": " + JsonString(e.fileName) +
                                ", \"problem\": " + JsonString(e.problem) + "}";
    }
    return "{\"folder\": " + JsonString(store.Folder().string()) + ", \"setups\": [" + good +
           "], \"broken\": [" + broken + "]}\n";
}
