// SPDX-License-Identifier: MIT
#include "ctl/serve.h"

#include <QCoreApplication>
#include <QTimer>

#include "ctl/ctl_runner.h"
#include "remote/generator_executor.h"
#include "remote/listen_address.h"
#include "remote/scpi_server.h"
#include "remote/serial_control.h"

namespace {

// While a reply is awaited a read waits this long for its first byte, so the acknowledgement is
// taken as it comes; the server's clients wait no longer than that meanwhile, in ms.
constexpr int kReplyWaitMs = 2;
// The tick while nothing is awaited: the sweep's steps and the stop signal, in ms.
constexpr int kIdleTickMs = 20;

}  // namespace

int RunServe(IPort& port, const SServeEnvironment& env) {
    SListenAddress address;
    QString error;
    if (!env.strListen.empty() &&
        !ParseListenAddress(QString::fromStdString(env.strListen), address, error)) {
        env.err("kolvane-ctl: --listen: " + error.toStdString() + "\n");
        return kExitUsage;
    }
    CSerialControl control(port, env.nSerialChar);
    CGeneratorExecutor executor(control);
    CScpiServer server(executor, {"Kolvane", "kolvane-ctl", "0", env.strVersion});
    if (!server.ListenTcp(address.host, address.nPort, error)) {
        env.err("kolvane-ctl: " + error.toStdString() + "\n");
        return kExitPort;
    }
    const QString warning = ExposureWarning(address.host);
    if (!warning.isEmpty()) env.err("kolvane-ctl: " + warning.toStdString() + "\n");
    env.out("kolvane-ctl: serving SCPI on " + server.TcpAddress().toStdString() + " for " +
            env.strDevice + "\n");
    control.RequestStatus({});

    QTimer tick;
    tick.setSingleShot(true);
    const auto step = [&] {
        if (env.stopAsked()) {
            QCoreApplication::quit();
            return;
        }
        const bool bAwaiting = control.IsBusy();
        control.Tick(env.nowMs(), bAwaiting ? kReplyWaitMs : 0);
        executor.Tick(env.nowMs());
        tick.start(control.IsBusy() ? 0 : kIdleTickMs);
    };
    QObject::connect(&tick, &QTimer::timeout, step);
    // A new operation is taken at once, not at the next idle tick.
    control.SetWakeUp([&tick] {
        if (tick.remainingTime() != 0) tick.start(0);
    });
    tick.start(0);
    QCoreApplication::exec();
    return kExitDone;
}
