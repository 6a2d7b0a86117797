// SPDX-License-Identifier: MIT
#include "tests/e2e/tick_probe.h"

#include <QEvent>
#include <QTest>
#include <algorithm>

#include "qt/qt_window.h"
#include "qt/window_timers.h"
#include "res/resource.h"
#include "tests/e2e/wait_limits.h"

CTickProbe::CTickProbe(CQtWindow& window) : QObject(&window), m_window(window) {
    // The filter goes on the CWindowTimers child, because that object receives the timer events.
    // With no such child nothing is installed and the count stays 0.
    if (auto* pTimers = window.findChild<CWindowTimers*>()) pTimers->installEventFilter(this);
}

bool CTickProbe::WaitTicks(int nCount) {
    // The target counts from the call: at 7 ticks, nCount 3 waits for 10.
    const int nUntil = m_nTicks + nCount;
    return QTest::qWaitFor([&] { return m_nTicks >= nUntil; }, kWaitMs);
}

// Sees the timer event before the window's handler runs it.
bool CTickProbe::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::Timer) {
        ++m_nTicks;
        // One entry per label for each counted tick, so both traces stay as long as m_nTicks.
        m_generator.push_back(m_window.GetText(res::IDC_GENERATOR_STATUS));
        m_port.push_back(m_window.GetText(res::IDC_PORT_STATUS));
    }
    return QObject::eventFilter(pWatched, pEvent);
}

int FindInTrace(const std::vector<std::string>& trace, const std::string& text, int nFrom) {
    // A negative nFrom starts at entry 0; one past the end finds nothing.
    for (int i = std::max(nFrom, 0); i < static_cast<int>(trace.size()); ++i) {
        if (trace[static_cast<std::size_t>(i)] == text) return i;
    }
    return -1;
}
