#pragma once

// The per-user settings the panel keeps, by section and entry name, with their defaults; the
// command line reads the same ones.
namespace settings {
inline constexpr const char* kSection = "Kolvane";
inline constexpr const char* kPortEntry = "Port";
inline constexpr const char* kSerialCharEntry = "SentChar";
inline constexpr int kDefaultPort = 1;
inline constexpr int kDefaultSerialChar = 'A';
}  // namespace settings
