// SPDX-License-Identifier: MIT
#include "framework/app_name.h"

namespace {
// Keeps one application name for the whole process and derives names from executable paths.
constexpr std::string_view kPanelName = "kolvane";

// A local static exists from its first use, so code that runs before main can ask for the name.
std::string& appName() {
    static std::string name(kPanelName);
    return name;
}
}  // namespace

void SetAppName(std::string name) {
    appName() = std::move(name);
}

const std::string& GetAppName() {
    return appName();
}

std::string AppNameFromPath(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = file.find_last_of('.');
    // A leading dot starts no extension: ".kctl" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::string CompanionPanelName(std::string_view executablePath, std::string_view suffix) {
    const std::string name = AppNameFromPath(executablePath);
    // Strictly longer, so a file called just "-ctl" yields the default rather than an empty name.
    if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
        return name.substr(0, name.size() - suffix.size());
    }
    return std::string(kPanelName);
}
