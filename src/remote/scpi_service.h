// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "remote/generator_executor.h"
#include "remote/scpi_server.h"
#include "remote/session_control.h"

class CGeneratorSession;

// The SCPI command set served on a generator session: the clients as one caller of the
// session, the executor over it, the server, and the steps of a running sweep. Whoever owns
// the session ticks it; the panel does, and so does kolvane-ctl serve.
class CScpiService : public QObject {
    Q_OBJECT
public:
    // How often a running sweep is looked at, in ms: well within one of its steps.
    static constexpr int kSweepLookMs = 20;

    CScpiService(CGeneratorSession& session, SScpiIdentity identity, QObject* parent = nullptr);

    CScpiServer& Server() { return m_server; }
    CSessionControl& Control() { return m_control; }

private:
    void OnSweepLook();

    CSessionControl m_control;
    CGeneratorExecutor m_executor;
    CScpiServer m_server;
    QTimer m_sweepTimer;
    QElapsedTimer m_clock;
};
