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
