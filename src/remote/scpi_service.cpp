// SPDX-License-Identifier: MIT
#include "remote/scpi_service.h"

#include <utility>

// Builds the chain from session to server, each member made from the one before it, so their
// declaration order matters, and ticks the executor by a timer that runs only during a sweep.
CScpiService::CScpiService(CGeneratorSession& session, SScpiIdentity identity, QObject* parent)
    : QObject(parent),
      m_control(session),
      m_executor(m_control),
      m_server(m_executor, std::move(identity)) {
    m_clock.start();
    m_sweepTimer.setInterval(kSweepLookMs);
    connect(&m_sweepTimer, &QTimer::timeout, this, &CScpiService::OnSweepLook);
    // Nothing ticks while no sweep runs: an idle service costs no wake-up.
    m_executor.SetSweepWatch([this](bool bRunning) {
        if (bRunning) {
            m_sweepTimer.start();
            // The first look comes now, not 20 ms later.
            OnSweepLook();
        } else {
            m_sweepTimer.stop();
        }
    });
}

void CScpiService::OnSweepLook() {
    m_executor.Tick(static_cast<double>(m_clock.elapsed()));
}
