// SPDX-License-Identifier: MIT
#pragma once

// The per-user settings the panel keeps, by section and entry name, with their defaults; the
// command line reads the same ones.
namespace settings {
inline constexpr const char* kSection = "Kolvane";
inline constexpr const char* kPortEntry = "Port";
inline constexpr const char* kSerialCharEntry = "SentChar";
// How often the panel asks a generator that counts as on whether it still is; 0: never.
inline constexpr const char* kKeepAliveEntry = "KeepAliveMs";
// Where the panel serves SCPI on TCP, "[HOST:]PORT"; absent or empty: not on TCP.
inline constexpr const char* kScpiListenEntry = "ScpiListen";
inline constexpr int kDefaultPort = 1;
inline constexpr int kDefaultSerialChar = 'A';
}  // namespace settings
