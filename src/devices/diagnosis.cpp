// SPDX-License-Identifier: MIT
#include "devices/diagnosis.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kCh34xVendor = 0x1a86;
constexpr std::array<int, 2> kCh34xProducts{0x7523, 0x5523};  // CH340, CH341
// ModemManager looks at a new device for a few seconds; a little more covers a slow machine.
constexpr long kModemProbeSeconds = 30;
constexpr const char* kModemManager = "ModemManager";

bool isCh34x(const SUsbDevice& usb) {
    return usb.nVendorId == kCh34xVendor && std::find(kCh34xProducts.begin(), kCh34xProducts.end(),
                                                      usb.nProductId) != kCh34xProducts.end();
}

std::string hexId(int nId) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(4, '0');
    for (int i = 3; i >= 0 && nId > 0; --i, nId >>= 4) {
        text[static_cast<std::size_t>(i)] = kDigits[nId & 0xF];
    }
    return text;
}

// A rule names the adapter when it holds its vendor and product ids (as udev writes them).
bool ruleNames(const SUdevRule& rule, const SUsbDevice& usb) {
    return rule.strText.find(hexId(usb.nVendorId)) != std::string::npos &&
           rule.strText.find(hexId(usb.nProductId)) != std::string::npos;
}

// A CH340/CH341 on the bus without its tty, on a system whose udev rules hand it to brltty.
std::string brailleText(ISystemProbe& probe) {
    const std::vector<SUsbDevice> usb = probe.UsbDevices();
    const std::vector<SUdevRule> rules = probe.BrailleRules();
    for (const SUsbDevice& adapter : usb) {
        if (!isCh34x(adapter) || adapter.bHasSerialDevice) continue;
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const SUdevRule& r) { return ruleNames(r, adapter); });
        if (rule == rules.end()) continue;
        return " A CH340/CH341 adapter (" + hexId(adapter.nVendorId) + ":" +
               hexId(adapter.nProductId) +
               ") is plugged in but has no serial device: the udev rules in " + rule->strFile +
               " give it to brltty (a braille display driver), which takes it over. Remove "
               "brltty (sudo apt remove brltty) or mask its rule (sudo ln -s /dev/null "
               "/etc/udev/rules.d/" +
               rule->strFile.substr(rule->strFile.find_last_of('/') + 1) +
               "), then plug the adapter in again.";
    }
    return {};
}

std::string missingText(const std::string& device, ISystemProbe& probe,
                        const std::vector<SSerialDevice>& present) {
    return "No such device: " + device + ". " + PresentText(present) + brailleText(probe);
}

std::string deniedText(const std::string& device, const SDeviceNode& node, ISystemProbe& probe) {
    const std::string user = probe.UserName();
    const std::string group = node.strGroup.empty() ? "dialout" : node.strGroup;
    std::string text = "Permission denied: " + device + " belongs to the group \"" + group + "\".";
    if (probe.GroupListsUser(group) && !probe.ProcessHasGroup(group)) {
        return text + " " + user + " is in that group already, but this session began before: " +
               "log out and in again (or start the panel from \"newgrp " + group + "\").";
    }
    return text + " Join it with: sudo adduser " + user + " " + group +
           ", then log out and in again.";
}

bool isModemProbe(const SDeviceNode& node, ISystemProbe& probe) {
    return node.nAgeSeconds >= 0 && node.nAgeSeconds <= kModemProbeSeconds &&
           probe.IsRunning(kModemManager);
}

}  // namespace

std::string PresentText(const std::vector<SSerialDevice>& present) {
    if (present.empty()) return "No serial device is present.";
    std::string text = "Present: ";
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (i > 0) text += ", ";
        text += present[i].strPath;
        const std::string summary = DeviceSummary(present[i]);
        if (!summary.empty()) text += " (" + summary + ")";
    }
    return text + ".";
}

std::string DiagnoseDevice(const std::string& device, EOpenFailure failure, ISystemProbe& probe,
                           const std::vector<SSerialDevice>& present) {
    const SDeviceNode node = probe.Node(device);
    if (!node.bExists || failure == EOpenFailure::kMissing) {
        return missingText(device, probe, present);
    }
    if (!node.bAccessible || failure == EOpenFailure::kDenied) {
        return deniedText(device, node, probe);
    }
    const SLockInfo lock = probe.Lock(node.strSystemPath);
    if (lock.state == ELockState::kHeld) return device + " is " + HolderText(lock) + ".";
    if (failure != EOpenFailure::kBusy) return {};
    if (isModemProbe(node, probe)) {
        return device + " is busy: ModemManager examines a new device for a few seconds after " +
               "it is plugged in. The panel tries again on the next reopen.";
    }
    return device + " is held by another program.";
}
