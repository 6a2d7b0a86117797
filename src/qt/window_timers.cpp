// SPDX-License-Identifier: MIT
#include "qt/window_timers.h"

#include <QTimerEvent>
#include <algorithm>
#include <climits>

namespace {
// The window system's shortest timer period; shorter requests would only spin the loop.
constexpr unsigned kMinTimerPeriodMs = 10;
}  // namespace

CWindowTimers::CWindowTimers(TickHandler onTick, QObject* pParent)
    : QObject(pParent), m_onTick(std::move(onTick)) {}

unsigned CWindowTimers::Set(unsigned nId, unsigned nPeriodMs) {
    if (nId == 0 || nPeriodMs > static_cast<unsigned>(INT_MAX)) return 0;
    Kill(nId);
    const int nPeriod = static_cast<int>(std::max(nPeriodMs, kMinTimerPeriodMs));
    const int nQtId = startTimer(nPeriod);
    if (nQtId == 0) return 0;
    m_timers[nId] = nQtId;
    return nId;
}

void CWindowTimers::Kill(unsigned nId) {
    const auto it = m_timers.find(nId);
    if (it == m_timers.end()) return;
    killTimer(it->second);
    m_timers.erase(it);
}

void CWindowTimers::timerEvent(QTimerEvent* pEvent) {
    for (const auto& [nId, nQtId] : m_timers) {
        if (nQtId != pEvent->timerId()) continue;
        // The handler may kill or set timers; the loop ends here either way.
        if (m_onTick) m_onTick(nId);
        return;
    }
    QObject::timerEvent(pEvent);
}
