#include "app/generator_app.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "app/run_port_store.h"
#include "framework/app_name.h"
#include "framework/si_value.h"
#include "generator/generator_dlg.h"
#include "link/port_names.h"
#include "link/serial_port.h"
#include "qt/modal_run.h"
#include "qt/qt_profile_store.h"
#include "qt/run_top_level.h"
#include "ui/setup_dlg.h"

namespace {

constexpr const char* kCompanyKey = "Brevkon";

// The link's warnings have no owner window: they may come before the main window exists.
void showPortWarning(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption.data(), caption.size()),
                    QString::fromUtf8(text.data(), text.size()), QMessageBox::Ok);
    ExecModal(box);
}

}  // namespace

CGeneratorApp theApp;
CSerialPort thePort([](int nPort) { return theApp.PortDevice(nPort); }, &showPortWarning);

CGeneratorApp::CGeneratorApp() = default;
CGeneratorApp::~CGeneratorApp() = default;

bool CGeneratorApp::InitInstance() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    SetAppName(name.toStdString());
    QCoreApplication::setOrganizationName(kCompanyKey);
    QCoreApplication::setApplicationName(name);
    m_pStore = std::make_unique<CQtProfileStore>();
    if (!m_strPortArgument.empty()) {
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

    CSetupRunner setup;
    CGeneratorDlg dlg(thePort, Store(), &setup);
    RunTopLevel(dlg);
    return false;
}

IProfileStore& CGeneratorApp::Store() {
    return m_pRunStore ? *m_pRunStore : *m_pStore;
}

std::string CGeneratorApp::PortDevice(int nPort) {
    if (!m_pStore) return PortDeviceName(nPort, "");
    return ConfiguredPortDevice(nPort, Store());
}
