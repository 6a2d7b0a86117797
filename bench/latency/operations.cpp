// SPDX-License-Identifier: MIT
#include "bench/latency/operations.h"

#include <QAbstractButton>
#include <QTest>
#include <array>

#include "framework/dialog.h"
#include "qt/qt_window.h"
#include "qt/trackbar.h"
#include "res/resource.h"

namespace {

// Holds the table of panel actions and the two ways to run one: as an event handed straight to the
// dialog, or as a mouse click on the control. The caller first runs the entry's prepare function
// with a use count, which puts the controls in the state the action expects, and then calls or
// clicks it. Both ways rely on the same control id, so their times can be compared.
constexpr int kRadiosPerWave = 8, kRadiosPerFilter = 4, kRadiosPerSlot = 8;
constexpr int kSquareRadio = res::IDC_WAVE_FIRST + 4;
constexpr int kFilter8kHzRadio = res::IDC_FILTER_FIRST + 2;
constexpr int kSlot3Radio = res::IDC_MEMORY_FIRST + 2;
constexpr int kLowPosition = 100, kHighPosition = 150;

// The ids of a group must be consecutive. For memory 3, the radio at offset 2 is checked and the
// other seven are cleared.
void selectAlone(CQtWindow& window, int nFirst, int nCount, int nId) {
    for (int i = nFirst; i < nFirst + nCount; ++i) window.SetCheck(i, i == nId);
}

void prepareWave(CQtWindow& window, int) {
    selectAlone(window, res::IDC_WAVE_FIRST, kRadiosPerWave, kSquareRadio);
}
void prepareFilter(CQtWindow& window, int) {
    selectAlone(window, res::IDC_FILTER_FIRST, kRadiosPerFilter, kFilter8kHzRadio);
}
void prepareSlot(CQtWindow& window, int) {
    selectAlone(window, res::IDC_MEMORY_FIRST, kRadiosPerSlot, kSlot3Radio);
}
// Uses 0, 1, 2 type 2000, 1000, 2000, so each Set differs from the one before.
void prepareSet(CQtWindow& window, int nUse) {
    window.SetText(res::IDC_FREQUENCY, nUse % 2 == 0 ? "2000" : "1000");
}
void prepareAmplitude(CQtWindow& window, int nUse) {
    window.SetSliderPos(res::IDC_AMPLITUDE, nUse % 2 == 0 ? kLowPosition : kHighPosition);
}
void prepareOffset(CQtWindow& window, int nUse) {
    window.SetSliderPos(res::IDC_OFFSET, nUse % 2 == 0 ? kLowPosition : kHighPosition);
}
void prepareNothing(CQtWindow&, int) {}

// A sample calls entry 2n and clicks entry 2n + 1, modulo the table's size. As 7 is odd, seven
// samples run each action both ways; an even size would tie each action to one way.
constexpr std::array<SOperation, 7> kOperations{{
    {"wave Square", kSquareRadio, EEvent::kClicked, &prepareWave},
    {"Set", res::IDC_SET, EEvent::kClicked, &prepareSet},
    {"filter 8 kHz", kFilter8kHzRadio, EEvent::kClicked, &prepareFilter},
    {"memory 3", kSlot3Radio, EEvent::kClicked, &prepareSlot},
    {"amplitude release", res::IDC_AMPLITUDE, EEvent::kReleasedCapture, &prepareAmplitude},
    {"offset release", res::IDC_OFFSET, EEvent::kReleasedCapture, &prepareOffset},
    {"Save", res::IDC_SAVE, EEvent::kClicked, &prepareNothing},
}};

}  // namespace

std::span<const SOperation> PanelOperations() {
    return kOperations;
}

void CallOperation(const SOperation& op, CDialog& dialog) {
    // The header and the result live on this stack frame, so the pointers in the event are good
    // only until OnEvent returns.
    const SNotifyHeader header{op.nControlId, op.event};
    long nResult = 0;
    const bool bNotify = op.event == EEvent::kReleasedCapture;
    dialog.OnEvent(SEvent{op.event, op.nControlId, 0, 0, bNotify ? &header : nullptr,
                          bNotify ? &nResult : nullptr});
}

// A click on a slider's thumb leaves it where it is and reports the release.
void ClickOperation(const SOperation& op, CQtWindow& window) {
    QWidget* pWidget = window.Control(op.nControlId);
    // Trackbars are tested first because a plain click lands on the widget's centre, which need
    // not be on the thumb. A missing control gets no click at all.
    if (auto* pTrackbar = qobject_cast<CTrackbar*>(pWidget)) {
        QTest::mouseClick(pTrackbar, Qt::LeftButton, {}, pTrackbar->HandleRect().center());
    } else if (pWidget) {
        QTest::mouseClick(pWidget, Qt::LeftButton);
    }
}
