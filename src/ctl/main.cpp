// SPDX-License-Identifier: MIT
// kolvane-ctl: the generator from the command line and from scripts.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/ctl_runner.h"
#include "ctl/device_commands.h"
#include "ctl/json_text.h"
#include "devices/device_list.h"
#include "framework/app_name.h"
#include "generator/byte_trace.h"
#include "generator/settings_names.h"
#include "generator/traced_port.h"
#include "link/port_names.h"
#include "link/serial_port.h"
#include "link/system_devices.h"
#include "qt/qt_profile_store.h"

namespace {

constexpr std::string_view kCompany = "Brevkon";
constexpr std::string_view kOwnSuffix = "-ctl";
constexpr long kNanosPerMilli = 1000000;
constexpr int kMillisPerSecond = 1000;

volatile sig_atomic_t g_bInterrupted = 0;

void onInterrupt(int) {
    g_bInterrupted = 1;
}

// No SA_RESTART: a wait in progress ends, and the step in flight is finished from there.
void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A dwell that Ctrl-C cuts short.
void sleepMs(int nMs) {
    timespec wait{nMs / kMillisPerSecond, (nMs % kMillisPerSecond) * kNanosPerMilli};
    while (nanosleep(&wait, &wait) != 0 && g_bInterrupted == 0) {
    }
}

void write(std::FILE* pFile, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), pFile);
    std::fflush(pFile);
}

// stdout and stderr of the run. With --json, what went to stderr comes to stdout as the JSON of
// the failure when nothing else did, so that a script reading stdout always reads JSON.
struct SOutput {
    bool bJson = false;
    bool bWroteOut = false;
    std::string errors;

    void Out(std::string_view text) {
        bWroteOut = bWroteOut || !text.empty();
        write(stdout, text);
    }
    void Err(std::string_view text) {
        if (bJson) errors += text;
        write(stderr, text);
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

// The panel's name, whose settings this program shares: kolvane-ctl reads kolvane's.
std::string panelName(const char* pArgv0) {
    std::string name = AppNameFromPath(pArgv0 ? pArgv0 : "kolvane-ctl");
    if (name.ends_with(kOwnSuffix)) name.resize(name.size() - kOwnSuffix.size());
    return name.empty() ? "kolvane" : name;
}

// The device of --port, or of the panel's stored port.
std::string chosenDevice(const SCtlOptions& options, CQtProfileStore& store) {
    if (options.nPort == 0 && !options.strPort.empty()) return options.strPort;  // a path
    const int nPort =
        options.nPort != 0
            ? options.nPort
            : store.GetProfileInt(settings::kSection, settings::kPortEntry, settings::kDefaultPort);
    return ConfiguredPortDevice(nPort, store);
}

// ports and find: the setup dialog's list and search, on the machine's own devices.
int runDeviceCommand(const SCtlOptions& options, CQtProfileStore& store) {
    CHostSystem host;
    CSystemDeviceCatalog catalog;
    CDeviceList list(store, catalog, host);
    list.Refresh();
    if (options.commands[0].eKind == ECtlCommand::kPorts) {
        write(stdout, options.bJson ? PortsJson(list) : PortsText(list));
        return kExitDone;
    }
    catchInterrupt();
    CSerialProbePorts ports;
    const SFindEnvironment env{
        [] { return static_cast<long long>(nowMs()); },
        [] { return g_bInterrupted != 0; },
        [](std::string_view text) { g_output.Out(text); },
        [](std::string_view text) { g_output.Err(text); },
    };
    return RunFind(list, host, ports, options.bJson, env);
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

int run(const SCtlOptions& options);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // QCoreApplication has set the C library to the user's locale.
    const char decimalPoint = takeDecimalPoint();
    g_output.bJson = AsksForJson(args);
    SCtlOptions options;
    std::string error;
    if (!ParseCtlCommandLine(args, decimalPoint, options, error)) {
        return g_output.Finish(usage(error));
    }
    if (options.bHelp) {
        write(stdout, CtlUsage());
        return kExitDone;
    }
    if (options.bVersion) {
        write(stdout, "kolvane-ctl " KOLVANE_VERSION "\n");
        return kExitDone;
    }
    SetAppName(panelName(argc > 0 ? argv[0] : nullptr));
    return g_output.Finish(run(options));
}

namespace {

int run(const SCtlOptions& options) {
    QCoreApplication::setOrganizationName(QString::fromUtf8(kCompany.data(), kCompany.size()));
    QCoreApplication::setApplicationName(QString::fromStdString(GetAppName()));
    CQtProfileStore store;
    if (options.commands.size() == 1 && (options.commands[0].eKind == ECtlCommand::kPorts ||
                                         options.commands[0].eKind == ECtlCommand::kFind)) {
        return runDeviceCommand(options, store);
    }
    const std::string device = chosenDevice(options, store);

    CSerialPort serial([device](int) { return device; },
                       [](std::string_view text, std::string_view) {
                           g_output.Err("kolvane-ctl: " + std::string(text) + "\n");
                       });
    serial.Open(settings::kDefaultPort);
    if (serial.GetState() != IPort::kStateReady) {
        const std::string reason = serial.GetLastError();
        if (!reason.empty()) g_output.Err("kolvane-ctl: " + reason + "\n");
        return kExitPort;
    }

    CByteTrace trace([](std::string_view line) { write(stderr, std::string(line) + "\n"); },
                     &nowMs);
    CTracedPort traced(serial, trace);
    catchInterrupt();
    CCtlRunner::SEnvironment env{
        &nowMs,
        &sleepMs,
        [] { return g_bInterrupted != 0; },
        [](std::string_view text) { g_output.Out(text); },
        [](std::string_view text) { g_output.Err(text); },
        nullptr,
        [&store] {
            return store.GetProfileInt(settings::kSection, settings::kSerialCharEntry,
                                       settings::kDefaultSerialChar);
        },
    };
    if (::isatty(STDERR_FILENO) == 1) env.progress = [](std::string_view t) { write(stderr, t); };
    IPort& port = options.bTrace ? static_cast<IPort&>(traced) : serial;
    return CCtlRunner(port, options, std::move(env)).Run();
}

}  // namespace
