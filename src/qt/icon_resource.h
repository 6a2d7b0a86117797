// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

inline constexpr int kLargestIconSize = 256;
inline constexpr int kWindowIconSize = 48;

// The icon resource with that id in every size that is embedded; a null icon for an unknown id.
// Sizes up to nLargest pixels. A window icon wants only the small ones: the window system is
// handed every size the icon holds, and each one is decoded for it at start-up.
QIcon LoadIconResource(int nIconId, int nLargest = kLargestIconSize);
