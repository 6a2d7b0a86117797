// SPDX-License-Identifier: MIT
#include "app/generator_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/panel_extras.h"
#include "app/panel_scpi.h"
#include "app/run_port_store.h"
#include "app/trace_file.h"
#include "devices/listed_catalog.h"
#include "framework/app_name.h"
#include "framework/si_value.h"
#include "generator/byte_trace.h"
#include "generator/generator_dlg.h"
#include "generator/settings_names.h"
#include "generator/traced_port.h"
#include "link/serial_port.h"
#include "link/system_devices.h"
#include "port/port_names.h"
#include "qt/modal_run.h"
#include "qt/qt_window.h"
#include "qt/run_top_level.h"
#include "remote/scpi_service.h"
#include "res/resource.h"
#include "setups/slot_names.h"
#include "store/qt_profile_store.h"
#include "ui/setup_dlg.h"

namespace {

// The link's warnings have no owner window: they may come before the main window exists.
void showPortWarning(std::string_view text, std::string_view caption) {
    // A string_view need not end in a zero byte, so the size goes along with the data.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption.data(), caption.size()),
                    QString::fromUtf8(text.data(), text.size()), QMessageBox::Ok);
    ExecModal(box);
}

}  // namespace

// main hands both objects their settings and sinks before it calls InitInstance.
CGeneratorApp theApp;
CSerialPort thePort(&showPortWarning);

// Both are defined here because the header only declares the types its unique_ptr members own, and
// deleting those needs the full types.
CGeneratorApp::CGeneratorApp() = default;
CGeneratorApp::~CGeneratorApp() = default;

// Returns false on every path; a failed start differs from a normal end only by m_nExitCode.
bool CGeneratorApp::InitInstance() {
    // The name is the executable's up to its last dot, so a renamed binary reports under its new
    // name: "panel-1.2.exe" becomes "panel-1.2".
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    SetAppName(name.toStdString());
    QCoreApplication::setOrganizationName(
        QString::fromUtf8(kCompanyName.data(), static_cast<qsizetype>(kCompanyName.size())));
    QCoreApplication::setApplicationName(name);
    // The program's own sections; whatever else is in the file is kept there, not in memory.
    m_pStore = MakeUserProfileStore(std::vector<std::string>{
        settings::kSection, std::string(kPortsSection), setups::kSlotsSection});
    if (!m_strPortArgument.empty()) {
        // The run store keeps a reference to *m_pStore, so m_pStore must outlive it; the order of
        // the members in the class sees to that.
        auto pRunStore = std::make_unique<CRunPortStore>(*m_pStore, m_strPortArgument);
        if (!pRunStore->IsUsable()) {
            std::fprintf(stderr, "%s: no port number names %s.\n", name.toLocal8Bit().constData(),
                         m_strPortArgument.c_str());
            m_nExitCode = 1;
            return false;
        }
        m_pRunStore = std::move(pRunStore);
    }
    // The frequency box takes a decimal comma where the user's locale writes one.
    SetLocaleDecimalPoint(QLocale().decimalPoint() == QLatin1String(",") ? ',' : '.');

    // Opened before the dialog is built, so a trace that cannot be written ends the run before the
    // main window appears.
    IPort* pPort = OpenTrace(name.toStdString());
    if (pPort == nullptr) {
        m_nExitCode = 1;
        return false;
    }

    // A port that cannot be used says why, with the fix where there is one.
    CHostSystem host;
    CSystemDeviceCatalog catalog;
    CListedDeviceCatalog listed(Store(), catalog, host);
    // thePort is global and outlives host and listed, so these pointers are taken back after
    // RunTopLevel.
    thePort.SetDiagnosis(&host, &listed);

    CSerialProbePorts probePorts;
    // The steady clock does not jump when the system time is set, so differences between two
    // readings hold.
    const auto clock = [] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
    };
    // The services point at the locals above, and the dialog at setup; the order of declaration
    // keeps each alive until its users are gone.
    CSetupRunner setup(SSetupServices{&Store(), &catalog, &host, &probePorts, clock});
    CGeneratorDlg dlg(*pPort, Store(), &setup);
    CPanelExtras extras(Store(), dlg.Session());
    dlg.SetExtras(&extras);
    // Declared after dlg so that it is destroyed first: its destructor still reaches the session
    // through the dialog.
    const CPanelScpi scpi(dlg, Store(), m_strScpiListen, name);
    RunTopLevel(dlg);
    thePort.SetDiagnosis(nullptr, nullptr);
    return false;
}

// Null means only that the trace file could not be opened, which has then been said on stderr.
// Without a trace the panel talks to thePort directly.
IPort* CGeneratorApp::OpenTrace(const std::string& programName) {
    if (m_strTraceFile.empty()) return &thePort;
    auto pFile = std::make_unique<CTraceFile>();
    std::string error;
    if (!pFile->Open(m_strTraceFile, m_nTraceMaxBytes, error)) {
        std::fprintf(stderr, "%s: cannot write the trace %s: %s.\n", programName.c_str(),
                     m_strTraceFile.c_str(), error.c_str());
        return nullptr;
    }
    pFile->SetFailureSink([this](std::string_view text) { OnTraceFailure(text); });
    m_pTraceFile = std::move(pFile);
    // The pointer stays good in the lambda because m_pTraceFile is declared before m_pTrace and so
    // is destroyed after it.
    CTraceFile* pTrace = m_pTraceFile.get();
    m_pTrace = std::make_unique<CByteTrace>(
        [pTrace](std::string_view line) { pTrace->WriteLine(line); },
        [] {
            using namespace std::chrono;
            // Milliseconds as a double, so the fraction below one millisecond is kept.
            return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
        });
    m_pTracedPort = std::make_unique<CTracedPort>(thePort, *m_pTrace);
    return m_pTracedPort.get();
}

// Said once, where the panel says what is wrong with its link, and on stderr.
void CGeneratorApp::OnTraceFailure(std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", GetAppName().c_str(), static_cast<int>(text.size()),
                 text.data());
    // A failure that comes before OpenTrace has made the traced port reaches stderr only.
    if (!m_pTracedPort) return;
    m_pTracedPort->SetTraceProblem(std::string(text));
    // The dialog is a local of InitInstance and no member points to it, so its window is found by
    // the status control it holds.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pWindow = dynamic_cast<CQtWindow*>(pWidget);
        if (pWindow != nullptr && pWindow->HasControl(res::IDC_PORT_STATUS)) {
            pWindow->SetToolTip(res::IDC_PORT_STATUS, m_pTracedPort->GetLastError());
        }
    }
}

void CGeneratorApp::TraceNotice(std::string_view text) {
    // The line goes to the file directly, not through m_pTrace; a notice that comes while no trace
    // is open is dropped here.
    if (m_pTraceFile) m_pTraceFile->WriteLine("# " + std::string(text));
}

IProfileStore& CGeneratorApp::Store() {
    // Valid only once InitInstance has made m_pStore; with a port from the command line, reads and
    // writes go through the run store over it.
    return m_pRunStore ? *m_pRunStore : *m_pStore;
}
