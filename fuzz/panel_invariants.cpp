// SPDX-License-Identifier: MIT
#include "fuzz/panel_invariants.h"

#include <cmath>

#include "generator/generator_dlg.h"
#include "protocol/protocol.h"

namespace {

constexpr int kNoSelection = -1;

bool isSelectionOrNone(int value, int nCount) {
    return value >= kNoSelection && value < nCount;
}

}  // namespace

const char* BrokenPanelInvariant(const CGeneratorDlg& dlg, bool bAfterSend) {
    if (dlg.m_nWaitTicks < 0 || dlg.m_nWaitTicks > CGeneratorDlg::kWaitTicks) {
        return "m_nWaitTicks outside 0..10";
    }
    if (dlg.m_nStatusLen < 0 || dlg.m_nStatusLen > static_cast<int>(dlg.m_recordBuf.size())) {
        return "m_nStatusLen outside 0..20";
    }
    if (!isSelectionOrNone(dlg.m_nWave, protocol::kWaveCount)) return "m_nWave outside -1..7";
    if (!isSelectionOrNone(dlg.m_nFilter, protocol::kFilterCount)) {
        return "m_nFilter outside -1..3";
    }
    if (!isSelectionOrNone(dlg.m_nMemory, protocol::kSlotCount)) {
        return "m_nMemory outside -1..7";
    }
    if (bAfterSend && !std::isfinite(dlg.m_dEditFrequency)) {
        return "m_dEditFrequency not finite after a send";
    }
    return nullptr;
}
