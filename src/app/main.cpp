// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "app/command_line.h"
#include "app/display_check.h"
#include "app/generator_app.h"
#include "app/termination.h"
#include "link/serial_port.h"
#include "qt/cursor_blink_limit.h"

namespace {

std::string programName(char** argv) {
    return QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toStdString();
}

// --help and --version need no display; anything else without one is reported, not aborted.
int endWithoutDisplay(int argc, char** argv, const std::string& reason) {
    QCoreApplication core(argc, argv);
    CCommandLine commandLine;
    if (commandLine.AsksForHelpOrVersion(core.arguments())) commandLine.Process(core);
    ReportMissingDisplay(programName(argv), reason);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationVersion(KOLVANE_VERSION);
    if (const std::string reason = MissingDisplayReason(argc, argv); !reason.empty()) {
        return endWithoutDisplay(argc, argv, reason);
    }
    CatchDisplayFailure(programName(argv));
    QApplication app(argc, argv);
    EndDisplayFailureCatch();
    const CCursorBlinkLimit blinkLimit;

    CCommandLine commandLine;
    commandLine.Process(app);
    theApp.SetPortArgument(commandLine.Port().toStdString());
    theApp.SetScpiListen(commandLine.ScpiListen().toStdString());
    // What the link does on its own goes to standard error, and to the trace when there is one.
    thePort.SetNoticeSink([](std::string_view text) {
        std::fprintf(stderr, "kolvane: %.*s\n", static_cast<int>(text.size()), text.data());
        theApp.TraceNotice(text);
    });
    theApp.SetTraceFile(QFile::encodeName(commandLine.TraceFile()).toStdString(),
                        commandLine.TraceMaxBytes());
    EndOnTerminationSignals();
    theApp.InitInstance();
    return theApp.ExitCode();
}
