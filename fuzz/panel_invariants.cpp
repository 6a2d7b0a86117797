// SPDX-License-Identifier: MIT
#include "fuzz/panel_invariants.h"

#include <cmath>

#include "generator/generator_dlg.h"
#include "protocol/protocol.h"

namespace {

// Compares the panel's session with fixed bounds, one after another, and returns the message of
// the first that fails. It changes nothing, and the messages are string literals that callers need
// not free. They spell out the ranges, so they must follow any change of the constants.
constexpr int kNoSelection = -1;

// With a count of 4, -1 to 3 pass and 4 fails.
bool isSelectionOrNone(int value, int nCount) {
    return value >= kNoSelection && value < nCount;
}

}  // namespace

const char* BrokenPanelInvariant(const CGeneratorDlg& dlg, bool bAfterSend) {
    const SWaitState wait = dlg.Session().Wait();
    const SSessionState& state = dlg.Session().State();
    if (wait.nTicks < 0 || wait.nTicks > CGeneratorDlg::kWaitTicks) {
        return "the wait's ticks outside 0..10";
    }
    if (wait.nRecordBytes > protocol::kRecordBufferSize) return "the record outside 0..20 bytes";
    if (!isSelectionOrNone(state.nWave, protocol::kWaveCount)) return "the wave outside -1..7";
    if (!isSelectionOrNone(state.nFilter, protocol::kFilterCount)) {
        return "the filter outside -1..3";
    }
    if (!isSelectionOrNone(state.nMemory, protocol::kSlotCount)) {
        return "the memory slot outside -1..7";
    }
    if (bAfterSend && !std::isfinite(state.dShown)) {
        return "the shown frequency not finite after a send";
    }
    return nullptr;
}
