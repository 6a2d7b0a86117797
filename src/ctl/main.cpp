// SPDX-License-Identifier: MIT
// kolvane-ctl: the generator from the command line and from scripts.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/completion.h"
#include "ctl/console_output.h"
#include "ctl/ctl_runner.h"
#include "ctl/device_commands.h"
#include "ctl/json_text.h"
#include "ctl/local_link.h"
#include "ctl/remote_runner.h"
#ifdef KOLVANE_CTL_SERVES
#include "ctl/serve.h"
#endif
#include "ctl/setup_listing.h"
#include "ctl/watch.h"
#include "devices/device_list.h"
#include "devices/listed_catalog.h"
#include "framework/app_name.h"
#include "generator/byte_trace.h"
#include "generator/settings_names.h"
#include "generator/traced_port.h"
#include "link/serial_port.h"
#include "link/stop_signals.h"
#include "link/system_devices.h"
#include "port/port_names.h"
#include "remote/local_socket_path.h"
#include "setups/setup_store.h"
#include "store/qt_profile_store.h"
#include "store/setups_location.h"

namespace {

constexpr std::string_view kOwnSuffix = "-ctl";
// kolvane-ctl-serve is told the file of the kolvane-ctl that started it, whose name names the
// settings.
constexpr const char* kStartedAsVariable = "KOLVANE_CTL_PROGRAM";

bool stopAsked() {
    return CStopSignals::Caught() != 0;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// stdout and stderr of the run. With --json, what went to stderr comes to stdout as the JSON of
// the failure when nothing else did, so that a script reading stdout always reads JSON.
struct SOutput {
    bool bJson = false;
    bool bWroteOut = false;
    std::string errors;

    void Out(std::string_view text) {
        bWroteOut = bWroteOut || !text.empty();
        CConsoleOutput::Out(text);
    }
    void Err(std::string_view text) {
        if (bJson) errors += text;
        CConsoleOutput::Err(text);
    }
    int Finish(int nExit) {
        if (bJson && nExit != kExitDone && !bWroteOut) {
            const std::string message = ErrorMessage(errors);
            Out(JsonError(message.empty() && nExit == kExitInterrupted ? "interrupted" : message,
                          nExit));
        }
        return nExit;
    }
};
SOutput g_output;

struct SChosenPort {
    std::string strDevice;
    int nPort = 0;  // the number that chose it; 0 for a path
    EPortSource eSource = EPortSource::kPath;
};

// The device of --port (or KOLVANE_PORT), or of the panel's stored port.
SChosenPort chosenPort(const SCtlOptions& options, EPortSource given, IProfileStore& store) {
    if (options.nPort == 0 && !options.strPort.empty()) return {options.strPort, 0, given};
    if (options.nPort != 0) {
        return {ConfiguredPortDevice(options.nPort, store), options.nPort, given};
    }
    // A stored port is told from none by a default no stored value can be.
    const int nStored = store.GetProfileInt(settings::kSection, settings::kPortEntry, -1);
    const int nPort = nStored == -1 ? settings::kDefaultPort : nStored;
    return {ConfiguredPortDevice(nPort, store), nPort,
            nStored == -1 ? EPortSource::kDefault : EPortSource::kStored};
}

// ports and find: the setup dialog's list and search, on the machine's own devices.
int runDeviceCommand(const SCtlOptions& options, IProfileStore& store) {
    CHostSystem host;
    CSystemDeviceCatalog catalog;
    CDeviceList list(store, catalog, host);
    list.Refresh();
    if (options.commands[0].eKind == ECtlCommand::kPorts) {
        g_output.Out(options.bJson ? PortsJson(list) : PortsText(list));
        return kExitDone;
    }
    CSerialProbePorts ports;
    const SFindEnvironment env{
        [] { return static_cast<long long>(nowMs()); },
        &stopAsked,
        [](std::string_view text) { g_output.Out(text); },
        [](std::string_view text) { g_output.Err(text); },
    };
    return RunFind(list, host, ports, options.bJson, env);
}

// setup list and setup rm: the setups folder alone, no port.
int runSetupCommand(const SCtlOptions& options, const setups::CSetupStore& store) {
    const SCtlCommand& command = options.commands[0];
    if (command.eKind == ECtlCommand::kSetupList) {
        g_output.Out(options.bJson ? SetupsJson(store) : SetupsText(store));
        return kExitDone;
    }
    std::string error;
    if (!store.Remove(command.strName, error)) {
        g_output.Err("kolvane-ctl: " + error + "\n");
        if (options.bJson) g_output.Out(JsonError(error, kExitUsage));
        return kExitUsage;
    }
    if (!options.bJson) g_output.Out("setup removed: " + command.strName + "\n");
    return kExitDone;
}

int usage(const std::string& error) {
    g_output.Err("kolvane-ctl: " + error + "\nTry 'kolvane-ctl --help'.\n");
    return kExitUsage;
}

// The separator of the user's locale, for the figures of the text output. From here on the C
// library formats numbers with a point, so that nothing writes a comma into JSON behind our back.
char takeDecimalPoint() {
    const char* pDecimalPoint = std::localeconv()->decimal_point;
    const char decimalPoint = pDecimalPoint != nullptr && *pDecimalPoint == ',' ? ',' : '.';
    std::setlocale(LC_NUMERIC, "C");
    return decimalPoint;
}

// Ended by a signal, the exit status names it: 130 for Ctrl-C, as a shell reports it.
int statusAfterSignal(int nStatus) {
    const int nSignal = CStopSignals::Caught();
    if (nSignal == 0 || nSignal == SIGINT || nStatus != kExitInterrupted) return nStatus;
    return kExitSignalBase + nSignal;
}

int run(const SCtlOptions& options, EPortSource portSource);

// The panel's settings, whatever name this program was started by: a link of another name still
// reads them, as its own file is asked, not the name it was started by.
void nameTheSettings() {
    std::string program = QCoreApplication::applicationFilePath().toStdString();
#ifdef KOLVANE_CTL_SERVE_DIR
    ::unsetenv(kStartedAsVariable);
#else
    if (const char* pStartedAs = std::getenv(kStartedAsVariable); pStartedAs && *pStartedAs) {
        program = pStartedAs;
    }
#endif
    SetAppName(CompanionPanelName(program, kOwnSuffix));
    QCoreApplication::setOrganizationName(
        QString::fromUtf8(kCompanyName.data(), kCompanyName.size()));
    QCoreApplication::setApplicationName(QString::fromStdString(GetAppName()));
}

// --complete [--] WORD...: what the shells' completion offers, a word a line. The last word is
// the one being typed.
int complete(std::span<const std::string> words) {
    if (!words.empty() && words.front() == "--") words = words.subspan(1);
    nameTheSettings();
    const auto ports = [] {
        const std::unique_ptr<IProfileStore> pStore = MakeUserProfileStore();
        CHostSystem host;
        CSystemDeviceCatalog catalog;
        CDeviceList list(*pStore, catalog, host);
        list.Refresh();
        return PortChoices(list);
    };
    for (const std::string& word : CompleteCtlWord(words, ports)) g_output.Out(word + "\n");
    return kExitDone;
}

#ifdef KOLVANE_CTL_SERVE_DIR
// serve: kolvane-ctl-serve in this process's place, with the same arguments, from the folder it
// is installed in or, in a build tree, from this program's own.
int runServeProgram(char** argv) {
    const QString own = QCoreApplication::applicationDirPath();
    const QString candidates[] = {own + QStringLiteral("/" KOLVANE_CTL_SERVE_DIR), own};
    std::string tried;
    for (const QString& dir : candidates) {
        const std::string path =
            QFile::encodeName(dir + QStringLiteral("/kolvane-ctl-serve")).toStdString();
        tried += (tried.empty() ? "" : ", ") + path;
        if (::access(path.c_str(), X_OK) != 0) continue;
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        ::setenv(kStartedAsVariable, self.c_str(), 1);
        ::execv(path.c_str(), argv);
        tried += " (" + std::string(std::strerror(errno)) + ")";
    }
    g_output.Err(
        "kolvane-ctl: serve runs in kolvane-ctl-serve, which is not installed with this "
        "program (looked for " +
        tried + ").\n");
    return kExitPort;
}
#endif

int runCommandLine(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && args.front() == "--complete") {
        return complete(std::span<const std::string>(args).subspan(1));
    }
    // QCoreApplication has set the C library to the user's locale.
    const char decimalPoint = takeDecimalPoint();
    g_output.bJson = AsksForJson(args);
    SCtlOptions options;
    std::string error;
    if (!ParseCtlCommandLine(args, decimalPoint, options, error)) {
        return g_output.Finish(usage(error));
    }
    if (options.bHelp) {
        g_output.Out(CtlUsage());
        return kExitDone;
    }
    if (options.bVersion) {
        g_output.Out("kolvane-ctl " KOLVANE_VERSION "\n");
        return kExitDone;
    }
#ifdef KOLVANE_CTL_SERVE_DIR
    if (!options.commands.empty() && options.commands[0].eKind == ECtlCommand::kServe) {
        return g_output.Finish(runServeProgram(argv));
    }
#endif
    // The variable stands for --port where none is given.
    EPortSource portSource = options.strPort.empty() ? EPortSource::kStored : EPortSource::kNumber;
    const char* pEnvPort = std::getenv("KOLVANE_PORT");
    if (options.strPort.empty() && pEnvPort != nullptr && *pEnvPort != '\0') {
        if (!ParsePortValue(pEnvPort, options, error)) {
            return g_output.Finish(usage("KOLVANE_PORT: " + error));
        }
        portSource = EPortSource::kEnvironment;
    } else if (options.nPort == 0 && !options.strPort.empty()) {
        portSource = EPortSource::kPath;
    }
    nameTheSettings();
    return g_output.Finish(statusAfterSignal(run(options, portSource)));
}

int run(const SCtlOptions& options, EPortSource portSource) {
    const std::unique_ptr<IProfileStore> pStore = MakeUserProfileStore();
    IProfileStore& store = *pStore;
    if (options.commands.size() == 1 && (options.commands[0].eKind == ECtlCommand::kPorts ||
                                         options.commands[0].eKind == ECtlCommand::kFind)) {
        return runDeviceCommand(options, store);
    }
    const setups::CSetupStore setupStore(UserSetupsFolder());
    if (options.commands.size() == 1 && (options.commands[0].eKind == ECtlCommand::kSetupList ||
                                         options.commands[0].eKind == ECtlCommand::kSetupRemove)) {
        return runSetupCommand(options, setupStore);
    }
    const SChosenPort chosen = chosenPort(options, portSource, store);
    const std::string device = chosen.strDevice;

    CCtlRunner::SEnvironment env{
        &nowMs,
        [](int nMs) { CStopSignals::SleepMs(nMs); },
        &stopAsked,
        [](std::string_view text) { g_output.Out(text); },
        [](std::string_view text) { g_output.Err(text); },
        nullptr,
        [&store] {
            return store.GetProfileInt(settings::kSection, settings::kSerialCharEntry,
                                       settings::kDefaultSerialChar);
        },
        setupStore.Folder().empty() ? nullptr : &setupStore,
        &store,
    };
    if (::isatty(STDERR_FILENO) == 1) env.progress = &CConsoleOutput::Err;
    // A panel that holds the port runs the commands itself, on its local socket; a setup and a
    // slot's name are kept here, by this program.
    const QString socketPath = LocalSocketPath(QString::fromStdString(device));
    const bool bServed = !socketPath.isEmpty() && QFile::exists(socketPath);
    if (bServed && CRemoteRunner::Runs(options)) {
        CLocalLink link;
        if (link.Connect(socketPath)) return CRemoteRunner(link, options, std::move(env)).Run();
    }

    // Leaving through here, rather than dying of a signal, closes the port and so its lock.
    CSerialPort serial([](std::string_view text, std::string_view) {
        g_output.Err("kolvane-ctl: " + std::string(text) + "\n");
    });
    // A port that cannot be used says why, with the fix, as the panel says it.
    CHostSystem host;
    CSystemDeviceCatalog catalog;
    CListedDeviceCatalog listed(*pStore, catalog, host);
    serial.SetDiagnosis(&host, &listed);
    serial.Open(device);
    if (serial.GetState() != IPort::kStateReady) {
        const std::string reason = serial.GetLastError();
        if (!reason.empty()) g_output.Err("kolvane-ctl: " + reason + "\n");
        // A panel or server holds it, and these commands have no remote form: say what to do.
        if (bServed && !CRemoteRunner::Runs(options)) {
            g_output.Err("kolvane-ctl: a running Kolvane serves " + device +
                         ", but setup save and load, save --name and serve need the port "
                         "itself: use the panel's Setups and Save, or close it first.\n");
        }
        const bool bMissing = device.empty() || !host.Node(device).bExists;
        g_output.Err(PortOriginText(chosen.eSource, chosen.nPort, device, bMissing));
        return kExitPort;
    }

    CByteTrace trace([](std::string_view line) { CConsoleOutput::Err(std::string(line) + "\n"); },
                     &nowMs);
    CTracedPort traced(serial, trace);
    IPort& port = options.bTrace ? static_cast<IPort&>(traced) : serial;
    if (options.commands[0].eKind == ECtlCommand::kWatch) {
        return RunWatch(port,
                        {device, options.commands[0].nValue, env.storedSerialChar(), options.bJson,
                         options.decimalPoint, &nowMs, env.sleepMs, &stopAsked, env.out});
    }
#ifdef KOLVANE_CTL_SERVES
    if (options.commands[0].eKind == ECtlCommand::kServe) {
        return RunServe(port, {options.commands[0].strListen, device, KOLVANE_VERSION,
                               env.storedSerialChar(), &nowMs, &stopAsked, env.out, env.err});
    }
#endif
    return CCtlRunner(port, options, std::move(env)).Run();
}

}  // namespace

int main(int argc, char** argv) {
    CConsoleOutput::Guard();
    CStopSignals::Catch();
    return CConsoleOutput::Finish(runCommandLine(argc, argv));
}
