// SPDX-License-Identifier: MIT
#include "tests/soak/shown_state.h"

#include <span>

#include "framework/number_text.h"
#include "protocol/frequency.h"
#include "protocol/levels.h"
#include "protocol/protocol.h"
#include "res/resource.h"
#include "tests/support/fake_window.h"

namespace {

// Compares a window's controls with a decoded status record and describes the first difference in
// words. Each helper checks one kind of control and returns an empty text on a match.
// ShownStateMismatch decodes the record, passes the expected values to the helpers and returns the
// first text that isn't empty. The window is only read and nothing is kept between calls.
std::string radioMismatch(const CFakeWindow& window, const char* group, int nFirstId, int nCount,
                          int nSelected) {
    // Checks the clear radios as well as the selected one, so a group with two set is caught. If
    // radio 0 is set where nSelected is 2, i = 0 differs first and the text says radio 0 should be
    // clear. The ids must run on without gaps from nFirstId.
    for (int i = 0; i < nCount; ++i) {
        if (window.GetCheck(nFirstId + i) != (i == nSelected)) {
            return std::string(group) + " radio " + std::to_string(i) + " should be " +
                   (i == nSelected ? "selected" : "clear");
        }
    }
    return {};
}

std::string textMismatch(const CFakeWindow& window, const char* what, int nId,
                         const std::string& expected) {
    const std::string shown = window.GetText(nId);
    // The match is exact, spaces included: "ON" differs from "ON  ".
    if (shown == expected) return {};
    return std::string(what) + " shows \"" + shown + "\", the emulator says \"" + expected + "\"";
}

std::string sliderMismatch(const CFakeWindow& window, const char* what, int nId, int nExpected) {
    const int nShown = window.GetSliderPos(nId);
    if (nShown == nExpected) return {};
    return std::string(what) + " slider at " + std::to_string(nShown) + ", the emulator says " +
           std::to_string(nExpected);
}

}  // namespace

std::string ShownStateMismatch(const CFakeWindow& window, const RecordBytes& record) {
    const std::span<const std::uint8_t, protocol::kRecordLength> bytes(record);
    const protocol::SStatusRecord r = protocol::DecodeRecord(bytes);
    const frequency::SDecoded f = frequency::Decode(r.nCode, r.nHigh, r.nMiddle, r.nLow);
    // All checks run, in this order, before the loop looks at a result. The order decides which
    // difference is reported, and a control the window lacks throws even if an earlier check has
    // already failed.
    const std::string mismatches[] = {
        textMismatch(window, "generator indicator", res::IDC_GENERATOR_STATUS, "ON  "),
        radioMismatch(window, "wave", res::IDC_WAVE_FIRST, protocol::kWaveCount, r.nWave),
        radioMismatch(window, "filter", res::IDC_FILTER_FIRST, protocol::kFilterCount, r.nFilter),
        radioMismatch(window, "slot", res::IDC_MEMORY_FIRST, protocol::kSlotCount, r.nMemory),
        textMismatch(window, "frequency box", res::IDC_FREQUENCY, FormatDouble(f.dEditFrequency)),
        textMismatch(window, "unit", res::IDC_UNIT, r.bSerial ? "Bd" : "Hz"),
        sliderMismatch(window, "amplitude", res::IDC_AMPLITUDE,
                       levels::AmplitudePosition(r.nAmplitudeLevel)),
        sliderMismatch(window, "offset", res::IDC_OFFSET, levels::OffsetPosition(r.nOffsetLevel)),
        textMismatch(window, "amplitude label", res::IDC_AMPLITUDE_TEXT,
                     levels::AmplitudeText(r.nAmplitudeLevel).c_str()),
        textMismatch(window, "offset label", res::IDC_OFFSET_TEXT,
                     levels::OffsetText(r.nOffsetLevel).c_str()),
    };
    for (const std::string& mismatch : mismatches) {
        if (!mismatch.empty()) return mismatch;
    }
    return {};
}
