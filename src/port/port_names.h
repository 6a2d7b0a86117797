// SPDX-License-Identifier: MIT
#pragma once

// The port-name table: which device a port number from the setup dialog stands for.

#include <string>
#include <string_view>

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 20;

// Whether nPort is one of the table's numbers 1..20.
constexpr bool IsPortNumber(int nPort) {
    return nPort >= kFirstPortNumber && nPort <= kLastPortNumber;
}

// The device for port nPort, or "" when the number has no device (0 is "None" and is never
// opened, like everything outside 1..20). On Windows "COM1".."COM20"; elsewhere the configured
// device when there is one (a path under /dev, a /dev/serial/by-id link, a pseudo-terminal),
// otherwise /dev/ttyUSB(n-1).
std::string PortDeviceName(int nPort, std::string_view configuredDevice);

class IProfileStore;

// Where the settings name a port's device: the entry PortsEntry(n) ("COMn") of this section.
inline constexpr std::string_view kPortsSection = "Ports";
std::string PortsEntry(int nPort);

// The device of port nPort as the settings name it: the value "COMn" of the section "Ports"
// when there is one, otherwise as PortDeviceName gives it.
std::string ConfiguredPortDevice(int nPort, IProfileStore& store);
