// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The maker's name under which the settings of the panel and the command line are kept.
inline constexpr std::string_view kCompanyName = "Brevkon";

// The application name: the executable's file name without extension. It is the caption of
// every message box that names none, and part of the settings path.
void SetAppName(std::string name);
const std::string& GetAppName();
std::string AppNameFromPath(std::string_view executablePath);

// The panel's name for a companion program of it, whose settings it shares: "kolvane-ctl" (or
// "Gen2-ctl.exe") names the panel before its suffix; a program of another name, such as a copy
// called "kctl", shares the panel's own, "kolvane". executablePath is the program's file with
// links resolved, so that a link called "kctl" to kolvane-ctl is kolvane-ctl.
std::string CompanionPanelName(std::string_view executablePath, std::string_view suffix);
