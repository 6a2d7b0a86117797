// SPDX-License-Identifier: MIT
#include "framework/app_name.h"

namespace {
std::string& appName() {
    static std::string name = "kolvane";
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
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}
