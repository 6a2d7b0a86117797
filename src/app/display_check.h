// SPDX-License-Identifier: MIT
#pragma once

// Without a window system Qt ends the process with abort(); these say why instead and end it
// with exit status 1.

#include <string>

// Why no window can be shown, found before Qt is started: "" when a display is set, a Qt
// platform is asked for (QT_QPA_PLATFORM, -platform) or the system needs no display variable.
std::string MissingDisplayReason(int argc, char** argv);

// Prints the reason and how to run without a display.
void ReportMissingDisplay(const std::string& programName, const std::string& reason);

// While the window system is started: a fatal error of Qt's (a display that does not answer,
// no usable platform plugin) becomes the same report and exit status 1.
void CatchDisplayFailure(const std::string& programName);
void EndDisplayFailureCatch();
