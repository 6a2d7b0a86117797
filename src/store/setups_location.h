// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

// Where the user's named setups are kept: $XDG_DATA_HOME/kolvane/setups, or
// ~/.local/share/kolvane/setups; where neither variable names a folder (Windows), the user's
// data folder as Qt knows it.
std::filesystem::path UserSetupsFolder();
