// SPDX-License-Identifier: MIT
#include "ctl/serve.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "ctl/ctl_runner.h"
#include "remote/generator_executor.h"
#include "remote/listen_address.h"
#include "remote/scpi_server.h"
#include "remote/session_control.h"
#include "session/generator_session.h"

namespace {

// While an answer is awaited a read waits this long for its first byte, so the acknowledgement
// is taken as it comes; the server's clients wait no longer than that meanwhile, in ms.
constexpr int kReplyWaitMs = 2;
// The longest sleep while nothing is awaited: the sweep's steps and the stop signal, in ms.
constexpr double kIdleStepMs = 20.0;

}  // namespace

int RunServe(IPort& port, const SServeEnvironment& env) {
    SListenAddress address;
    QString error;
    if (!env.strListen.empty() &&
        !ParseListenAddress(QString::fromStdString(env.strListen), address, error)) {
        env.err("kolvane-ctl: --listen: " + error.toStdString() + "\n");
        return kExitUsage;
    }
    const std::string device = env.strDevice;
    CGeneratorSession session(port, [device](int) { return device; });
    session.SetRecordPolicy(ERecordPolicy::kSkipStrayBytes);
    session.SetSerialChar(env.nSerialChar);
    session.OpenPort(0);
    CSessionControl control(session);
    CGeneratorExecutor executor(control);
    CScpiServer server(executor, {"Kolvane", "kolvane-ctl", "0", env.strVersion});
    if (!server.ListenTcp(address.host, address.nPort, error)) {
        env.err("kolvane-ctl: " + error.toStdString() + "\n");
        return kExitPort;
    }
    const QString warning = ExposureWarning(address.host);
    if (!warning.isEmpty()) env.err("kolvane-ctl: " + warning.toStdString() + "\n");
    env.out("kolvane-ctl: serving SCPI on " + server.TcpAddress().toStdString() + " for " + device +
            "\n");

    // The session's poll period, and between its ticks the answers awaited, as they come.
    QTimer step;
    step.setSingleShot(true);
    double nextTickMs = env.nowMs();
    const auto run = [&] {
        if (env.stopAsked()) {
            QCoreApplication::quit();
            return;
        }
        double nowMs = env.nowMs();
        if (nowMs >= nextTickMs) {
            session.Tick();
            nextTickMs = std::max(nextTickMs + CGeneratorSession::kTickMs, nowMs);
        }
        if (control.IsBusy()) session.Service(kReplyWaitMs);
        nowMs = env.nowMs();
        executor.Tick(nowMs);
        const double untilTick = std::clamp(nextTickMs - nowMs, 0.0, kIdleStepMs);
        step.start(control.IsBusy() ? 0 : static_cast<int>(untilTick));
    };
    QObject::connect(&step, &QTimer::timeout, run);
    control.SetWakeUp([&step] {
        if (step.remainingTime() != 0) step.start(0);
    });
    step.start(0);
    QCoreApplication::exec();
    return kExitDone;
}
