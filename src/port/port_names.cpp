// SPDX-License-Identifier: MIT
#include "port/port_names.h"

#include "framework/profile_store.h"

namespace {

#ifdef _WIN32
// Turns a port number into a device name: the settings' entry is looked up first, then weighed
// against the built-in numbering.
constexpr std::string_view kDevicePrefix = "COM";
constexpr int kFirstDeviceIndex = 1;
#else
constexpr std::string_view kDevicePrefix = "/dev/ttyUSB";
constexpr int kFirstDeviceIndex = 0;  // USB adapters count from ttyUSB0
#endif
}  // namespace

std::string PortDeviceName(int nPort, std::string_view configuredDevice) {
    // Checked before the configured name, so a setting cannot give port 0 a device.
    if (!IsPortNumber(nPort)) return {};
#ifdef _WIN32
    (void)configuredDevice;  // COM names are fixed
#else
    if (!configuredDevice.empty()) return std::string(configuredDevice);
#endif
    // Port 3 gives 3 - 1 + 0 = 2, /dev/ttyUSB2; on Windows 3 - 1 + 1 = 3, COM3.
    const int nIndex = nPort - kFirstPortNumber + kFirstDeviceIndex;
    return std::string(kDevicePrefix) + std::to_string(nIndex);
}

std::string PortsEntry(int nPort) {
    return "COM" + std::to_string(nPort);
}

std::string ConfiguredPortDevice(int nPort, IProfileStore& store) {
    const std::string configured = store.GetProfileString(kPortsSection, PortsEntry(nPort), "");
    return PortDeviceName(nPort, configured);
}
