// SPDX-License-Identifier: MIT
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler g_previousHandler = nullptr;
std::string g_programName;

bool isSet(const char* pName) {
    const char* pValue = std::getenv(pName);
    return pValue != nullptr && *pValue != '\0';
}

// What Qt was trying to start, in the words of the variables that chose it.
std::string failedDisplayReason() {
    if (isSet("QT_QPA_PLATFORM")) {
        return std::string("the Qt platform \"") + std::getenv("QT_QPA_PLATFORM") +
               "\" could not be started";
    }
    if (isSet("WAYLAND_DISPLAY") && !isSet("DISPLAY")) {
        return std::string("no display found: WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY") +
               " does not answer";
    }
    if (isSet("DISPLAY")) {
        return std::string("no display found: DISPLAY=") + std::getenv("DISPLAY") +
               " does not answer";
    }
    return "no display found";
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler) g_previousHandler(type, context, message);
        return;
    }
    // Qt's own text advises reinstalling the program, which is rarely the cure; its warnings
    // before this one have said what failed.
    ReportMissingDisplay(g_programName, failedDisplayReason());
    std::fflush(stderr);
    std::_Exit(1);  // Qt would abort() next; nothing of the program has started yet
}

}  // namespace

std::string MissingDisplayReason(int argc, char** argv) {
#if defined(_WIN32) || defined(__APPLE__)
    (void)argc;
    (void)argv;
    return {};
#else
    if (isSet("QT_QPA_PLATFORM")) return {};
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "-platform") == 0) return {};
    }
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return {};
    return "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
#endif
}

void ReportMissingDisplay(const std::string& programName, const std::string& reason) {
    std::fprintf(stderr,
                 "%s: %s.\n"
                 "To run it without a display: QT_QPA_PLATFORM=offscreen %s, or xvfb-run %s.\n",
                 programName.c_str(), reason.c_str(), programName.c_str(), programName.c_str());
}

void CatchDisplayFailure(const std::string& programName) {
    g_programName = programName;
    g_previousHandler = qInstallMessageHandler(&onQtMessage);
}

void EndDisplayFailureCatch() {
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}
