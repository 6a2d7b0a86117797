// SPDX-License-Identifier: MIT
#include "app/panel_scpi.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "framework/profile_store.h"
#include "generator/generator_dlg.h"
#include "generator/settings_names.h"
#include "port/port_names.h"
#include "qt/qt_window.h"
#include "remote/listen_address.h"
#include "remote/local_socket_path.h"
#include "remote/scpi_service.h"
#include "res/resource.h"

namespace {

// Serves SCPI on the panel's session and keeps the local socket in step with the port in use. The
// constructor hooks the client count and the session's changes, settles the port and the TCP
// address, and leaves the listening to a timer; until that fires, FollowPort only notes the port.
// From then on a session change goes to the dialog first and to FollowPort second, which opens a
// socket only for a different port. The destructor hands the session's changes back to the dialog
// alone, so the dialog must outlive this object.
void say(const QString& program, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

// "2 remote", and in the tooltip where they are connected; empty while none is.
void showClients(const CScpiServer& server, int nClients) {
    QString where = server.TcpAddress().isEmpty()
                        ? QString()
                        : QStringLiteral("TCP %1, ").arg(server.TcpAddress());
    where += QStringLiteral("local socket %1").arg(server.LocalPath());
    const QString text = nClients == 0 ? QString() : QStringLiteral("%1 remote").arg(nClients);
    // One client gives "1 SCPI client connected", two give "2 SCPI clients connected". The
    // addresses are filled in last, so a percent sign in the socket path is not taken for a
    // placeholder.
    const QString tip = nClients == 0 ? QString()
                                      : QStringLiteral("%1 SCPI client%2 connected: %3")
                                            .arg(nClients)
                                            .arg(nClients == 1 ? "" : "s")
                                            .arg(where);
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pWindow = dynamic_cast<CQtWindow*>(pWidget);
        // Other top-level windows, such as message boxes, may be open and lack this control.
        if (pWindow == nullptr || !pWindow->HasControl(res::IDC_REMOTE_STATUS)) continue;
        pWindow->SetText(res::IDC_REMOTE_STATUS, text.toStdString());
        pWindow->SetToolTip(res::IDC_REMOTE_STATUS, tip.toStdString());
    }
}

}  // namespace

CPanelScpi::CPanelScpi(CGeneratorDlg& dlg, IProfileStore& store, const std::string& listen,
                       const QString& program)
    : m_dlg(dlg),
      m_store(store),
      m_strProgram(program),
      m_pService(std::make_unique<CScpiService>(
          dlg.Session(), SScpiIdentity{"Kolvane", program.toStdString(), "0", KOLVANE_VERSION})) {
    CScpiServer& server = m_pService->Server();
    QObject::connect(&server, &CScpiServer::ClientsChanged, &server,
                     [&server](int nClients) { showClients(server, nClients); });
    // Gives the first socket its port even if the session reports no change before listening
    // starts; a change that does come replaces it.
    m_nWantedPort =
        store.GetProfileInt(settings::kSection, settings::kPortEntry, settings::kDefaultPort);
    // The dialog renders every change; the socket follows a port that Options changed.
    CGeneratorSession& session = dlg.Session();
    // This takes the place of the dialog's own sink, so the dialog is redrawn only because
    // ShowState is called here.
    session.SetChangeSink([this, &session](unsigned nChanges) {
        m_dlg.ShowState(nChanges);
        FollowPort(session.Port());
    });
    // The command line goes before the settings; with both empty, tcp stays unset and only the
    // local socket is served.
    const std::string address =
        listen.empty() ? store.GetProfileString(settings::kSection, settings::kScpiListenEntry, "")
                       : listen;
    std::optional<SListenAddress> tcp;
    if (!address.empty()) {
        SListenAddress parsed;
        QString error;
        if (ParseListenAddress(QString::fromStdString(address), parsed, error)) {
            tcp = parsed;
        } else {
            // Unlike a faulty --scpi, which ends the process in CCommandLine, a faulty stored
            // address costs only the TCP service.
            say(program, QStringLiteral("ScpiListen: %1; not serving SCPI on TCP").arg(error));
        }
    }
    // Listening waits for the event loop, so the window and its poll timer start first; no client
    // can be served before the loop runs anyway, and the first tick comes later still.
    QTimer::singleShot(0, &server, [this, tcp] { StartListening(tcp); });
}

void CPanelScpi::StartListening(const std::optional<SListenAddress>& tcp) {
    // Must be set before the call below: otherwise FollowPort would just store the port again and
    // open nothing.
    m_bListening = true;
    FollowPort(m_nWantedPort);
    if (!tcp) return;
    QString error;
    if (!m_pService->Server().ListenTcp(tcp->host, tcp->nPort, error)) {
        // The warning about the host is asked for only once listening has succeeded, so at most
        // one of the two lines is printed.
        say(m_strProgram, error);
    } else if (const QString warning = ExposureWarning(tcp->host); !warning.isEmpty()) {
        say(m_strProgram, warning);
    }
}

CPanelScpi::~CPanelScpi() {
    CGeneratorDlg& dlg = m_dlg;
    // Captures the dialog and not this, since the session goes on calling the sink after this
    // object is gone.
    dlg.Session().SetChangeSink([&dlg](unsigned nChanges) { dlg.ShowState(nChanges); });
}

void CPanelScpi::FollowPort(int nPort) {
    // Zero or less names no port; the present socket is left as it is.
    if (nPort <= 0) return;
    if (!m_bListening) {
        m_nWantedPort = nPort;
        return;
    }
    if (nPort == m_nSocketPort) return;
    // Noted before the attempt, so a socket that cannot be opened is reported once and not tried
    // again at every session change.
    m_nSocketPort = nPort;
    const QString path =
        LocalSocketPath(QString::fromStdString(ConfiguredPortDevice(nPort, m_store)));
    QString error;
    if (!path.isEmpty() && !m_pService->Server().ListenLocal(path, error)) say(m_strProgram, error);
}
