// SPDX-License-Identifier: MIT
#include "devices/serial_device.h"

#include <array>
#include <cstdio>

#include "devices/lock_info.h"

namespace {

// Builds the short phrases that describe a serial device and the holder of its lock. Both
// functions work only on the record passed in and fall back to less detail as fields are missing.
constexpr int kMaxUsbId = 0xFFFF;

bool isUsbId(int nId) {
    return nId >= 0 && nId <= kMaxUsbId;
}

}  // namespace

std::string DeviceSummary(const SSerialDevice& device) {
    std::string text =
        !device.strDescription.empty() ? device.strDescription : device.strManufacturer;
    // The default of -1 fails here, so one unknown id drops the pair.
    if (isUsbId(device.nVendorId) && isUsbId(device.nProductId)) {
        std::array<char, 16> ids{};
        std::snprintf(ids.data(), ids.size(), "%04x:%04x", static_cast<unsigned>(device.nVendorId),
                      static_cast<unsigned>(device.nProductId));
        // Without a text the ids stand alone, as "1a86:7523".
        text += text.empty() ? ids.data() : std::string(" (") + ids.data() + ")";
    }
    return text;
}

std::string HolderText(const SLockInfo& info) {
    if (!info.strProblem.empty()) return "locked: " + info.strProblem;
    if (info.nPid <= 0) return "held by another program";
    const std::string pid = "pid " + std::to_string(info.nPid);
    if (info.strCommand.empty()) return "held by " + pid;
    return "held by " + info.strCommand + " (" + pid + ")";
}
