// SPDX-License-Identifier: MIT
#include "tests/e2e/panel_view.h"

#include "qt/qt_window.h"
#include "res/resource.h"

namespace {

using namespace res;

// Turns the panel's controls into a plain value that tests can compare and print, and wipes them
// so that a later reading proves they were written again. Reading and blanking walk the same radio
// groups by consecutive control ids from each group's first, so the counts here must match the
// resource ids.
constexpr int kWaveCount = 8;
constexpr int kFilterCount = 4;
constexpr int kMemoryCount = 8;
constexpr int kSliderSpan = 256;  // positions 0..255
constexpr const char* kBlank = "-";

int selectedIn(const CQtWindow& window, int nFirstId, int nCount) {
    int nSelected = SPanelView::kNone;
    for (int i = 0; i < nCount; ++i) {
        if (!window.GetCheck(nFirstId + i)) continue;
        // A second checked button ends the search: with 2 and 5 checked the result is kSeveral,
        // not 2, so a broken group can't pass for a valid choice.
        if (nSelected != SPanelView::kNone) return SPanelView::kSeveral;
        nSelected = i;
    }
    return nSelected;
}

void clearGroup(CQtWindow& window, int nFirstId, int nCount) {
    for (int i = 0; i < nCount; ++i) window.SetCheck(nFirstId + i, false);
}

// Half the range away: a position that the slider did not hold.
void moveAway(CQtWindow& window, int nId) {
    // The modulo keeps the result in 0..255: 55 goes to 183, and 200 to 72.
    window.SetSliderPos(nId, (window.GetSliderPos(nId) + kSliderSpan / 2) % kSliderSpan);
}

}  // namespace

SPanelView ReadPanelView(const CQtWindow& window) {
    SPanelView view;
    view.nWave = selectedIn(window, IDC_WAVE_FIRST, kWaveCount);
    view.nFilter = selectedIn(window, IDC_FILTER_FIRST, kFilterCount);
    view.nMemory = selectedIn(window, IDC_MEMORY_FIRST, kMemoryCount);
    view.frequency = window.GetText(IDC_FREQUENCY);
    view.unit = window.GetText(IDC_UNIT);
    view.nAmplitudePos = window.GetSliderPos(IDC_AMPLITUDE);
    view.amplitude = window.GetText(IDC_AMPLITUDE_TEXT);
    view.nOffsetPos = window.GetSliderPos(IDC_OFFSET);
    view.offset = window.GetText(IDC_OFFSET_TEXT);
    view.port = window.GetText(IDC_PORT_STATUS);
    view.generator = window.GetText(IDC_GENERATOR_STATUS);
    return view;
}

void BlankPanelView(CQtWindow& window) {
    clearGroup(window, IDC_WAVE_FIRST, kWaveCount);
    clearGroup(window, IDC_FILTER_FIRST, kFilterCount);
    clearGroup(window, IDC_MEMORY_FIRST, kMemoryCount);
    // The port label is left out and keeps its text, so a view read after blanking still carries
    // the earlier port state.
    for (const int nId :
         {IDC_FREQUENCY, IDC_UNIT, IDC_AMPLITUDE_TEXT, IDC_OFFSET_TEXT, IDC_GENERATOR_STATUS}) {
        window.SetText(nId, kBlank);
    }
    moveAway(window, IDC_AMPLITUDE);
    moveAway(window, IDC_OFFSET);
}

// GoogleTest finds this overload by argument-dependent lookup when it prints a view in a failure.
// The quotes make trailing spaces visible, as in "ON  ".
void PrintTo(const SPanelView& v, std::ostream* pOut) {
    *pOut << "{wave " << v.nWave << ", filter " << v.nFilter << ", memory " << v.nMemory << ", \""
          << v.frequency << "\" \"" << v.unit << "\", amplitude " << v.nAmplitudePos << " \""
          << v.amplitude << "\", offset " << v.nOffsetPos << " \"" << v.offset << "\", port \""
          << v.port << "\", generator \"" << v.generator << "\"}";
}
