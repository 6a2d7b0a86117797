// SPDX-License-Identifier: MIT
#include "store/setups_location.h"

#include <QStandardPaths>
#include <cstdlib>

#include "setups/setup_store.h"

// Tries the folder that SetupsFolder makes of the two environment variables, an unset one passed
// as empty text, and asks Qt only when that gives none.
std::filesystem::path UserSetupsFolder() {
    const char* pDataHome = std::getenv("XDG_DATA_HOME");
    const char* pHome = std::getenv("HOME");
    std::filesystem::path folder =
        setups::SetupsFolder(pDataHome ? pDataHome : "", pHome ? pHome : "");
    if (!folder.empty()) return folder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Empty when Qt knows no folder either.
    if (data.isEmpty()) return {};
    return std::filesystem::path(data.toStdWString()) / "kolvane" / "setups";
}
