// SPDX-License-Identifier: MIT
#include "ctl/serve.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "ctl/ctl_runner.h"
#include "port/port.h"
#include "remote/listen_address.h"
#include "remote/local_socket_path.h"
#include "remote/scpi_service.h"
#include "session/generator_session.h"

namespace {

// While an answer is awaited a read waits this long for its first byte, so the acknowledgement
// is taken as it comes; the server's clients wait no longer than that meanwhile, in ms.
constexpr int kReplyWaitMs = 2;
// The port as the server's loop reads it: a read never waits, so that the session's tick does
// not hold the clients up; the waits for answers are the loop's own (Service).
class CUnwaitingPort : public IPort {
public:
    explicit CUnwaitingPort(IPort& port) : m_port(port) {}
    void Open(const std::string& device) override { m_port.Open(device); }
    EState GetState() const override { return m_port.GetState(); }
    std::span<const std::uint8_t> Read() override { return m_port.ReadWithin(0); }
    std::span<const std::uint8_t> ReadWithin(int nFirstWaitMs) override {
        return m_port.ReadWithin(nFirstWaitMs);
    }
    void Write(std::span<const std::uint8_t> bytes) override { m_port.Write(bytes); }
    void DropPending() override { m_port.DropPending(); }
    std::string GetLastError() const override { return m_port.GetLastError(); }

private:
    IPort& m_port;
};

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
    CUnwaitingPort unwaiting(port);
    CGeneratorSession session(unwaiting, [device](int) { return device; });
    session.SetRecordPolicy(ERecordPolicy::kSkipStrayBytes);
    session.SetSerialChar(env.nSerialChar);
    session.OpenPort(0);
    CScpiService service(session, {"Kolvane", "kolvane-ctl", "0", env.strVersion});
    CScpiServer& server = service.Server();
    CSessionControl& control = service.Control();
    if (!server.ListenTcp(address.host, address.nPort, error)) {
        env.err("kolvane-ctl: " + error.toStdString() + "\n");
        return kExitPort;
    }
    // kolvane-ctl beside this server runs its commands through it, as beside the panel.
    const QString socketPath = LocalSocketPath(QString::fromStdString(device));
    if (!socketPath.isEmpty() && !server.ListenLocal(socketPath, error)) {
        env.err("kolvane-ctl: " + error.toStdString() + "\n");
    }
    const QString warning = ExposureWarning(address.host);
    if (!warning.isEmpty()) env.err("kolvane-ctl: " + warning.toStdString() + "\n");
    env.out("kolvane-ctl: serving SCPI on " + server.TcpAddress().toStdString() + " for " + device +
            "\n");

    // The session's poll period, and between its ticks the answers awaited, as they come.
    QTimer step;
    step.setSingleShot(true);
    // A coarse timer fires a little early, which would take a second wake-up to reach the tick.
    step.setTimerType(Qt::PreciseTimer);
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
        // Rounded up: a wait cut to whole milliseconds would end short of the tick, and the
        // fraction left would run as a string of zero-length waits.
        const double untilTick =
            std::clamp(nextTickMs - nowMs, 0.0, double{CGeneratorSession::kTickMs});
        step.start(control.IsBusy() ? 0 : static_cast<int>(std::ceil(untilTick)));
    };
    QObject::connect(&step, &QTimer::timeout, run);
    control.SetWakeUp([&step] {
        if (step.remainingTime() != 0) step.start(0);
    });
    step.start(0);
    QCoreApplication::exec();
    return kExitDone;
}
