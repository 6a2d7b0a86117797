// SPDX-License-Identifier: MIT
#include "devices/diagnosis.h"

#include <algorithm>
#include <array>
#include <charconv>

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

// The group a serial device is usually given to, and groups that grant far more than a device.
constexpr const char* kSerialGroup = "dialout";
constexpr std::array<const char*, 7> kPrivilegedGroups{"root",   "sudo", "wheel", "adm",
                                                       "shadow", "disk", "kmem"};
constexpr unsigned kGroupReadWrite = 0060;

bool isPrivileged(const std::string& group) {
    return std::find(kPrivilegedGroups.begin(), kPrivilegedGroups.end(), group) !=
           kPrivilegedGroups.end();
}

std::string octal(unsigned nMode) {
    constexpr int kOctal = 8;
    constexpr std::size_t kDigits = 4;  // as ls and chmod write it: 0600
    std::array<char, 16> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), nMode, kOctal);
    std::string text(buf.data(), result.ptr);
    if (text.size() < kDigits) text.insert(0, kDigits - text.size(), '0');
    return text;
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

bool groupMayUse(const SDeviceNode& node) {
    return (node.nMode & kGroupReadWrite) == kGroupReadWrite;
}

// What a user does to count in group: join it, or begin a session that has it.
std::string joinText(const std::string& user, const std::string& group, ISystemProbe& probe) {
    if (!probe.GroupListsUser(group)) {
        return "Join it with: sudo adduser " + user + " " + group + ", then log out and in again.";
    }
    return user + " is in that group already, but this session began before: log out and in " +
           "again (or start the panel from \"newgrp " + group + "\").";
}

// No group lets this user in without handing out more than the device: the fix is to give the
// device to the serial group, never to join the group it has.
std::string ownerOnlyText(const std::string& device, const SDeviceNode& node, ISystemProbe& probe) {
    const std::string owner = node.strOwner.empty() ? "?" : node.strOwner;
    const std::string group = node.strGroup.empty() ? "?" : node.strGroup;
    std::string text = "Permission denied: " + device + " (" + owner + ":" + group + ", mode " +
                       octal(node.nMode) + ") ";
    if (groupMayUse(node) && !node.strGroup.empty()) {
        text += "belongs to the group \"" + node.strGroup + "\", which is not one to join for a " +
                "device.";
    } else {
        text += "is for its owner " + owner + " only.";
    }
    text += " A udev rule that gives it to the group \"" + std::string(kSerialGroup) +
            "\" fixes that: SUBSYSTEM==\"tty\", KERNEL==\"" + baseName(node.strSystemPath) +
            "\", GROUP=\"" + kSerialGroup + "\", MODE=\"0660\" in a file such as " +
            "/etc/udev/rules.d/70-serial.rules, then sudo udevadm trigger.";
    if (probe.ProcessHasGroup(kSerialGroup)) return text;
    return text + " " + joinText(probe.UserName(), kSerialGroup, probe);
}

std::string deniedText(const std::string& device, const SDeviceNode& node, ISystemProbe& probe) {
    const std::string& group = node.strGroup;
    // Nothing known of the node (a COM name): no advice rather than a guess.
    if (node.strOwner.empty() && group.empty()) return "Permission denied: " + device + ".";
    if (group.empty() || isPrivileged(group) || !groupMayUse(node)) {
        return ownerOnlyText(device, node, probe);
    }
    const std::string user = probe.UserName();
    const std::string text =
        "Permission denied: " + device + " belongs to the group \"" + group + "\". ";
    if (probe.ProcessHasGroup(group)) {
        return text + user + " has that group in this session, so something besides the " +
               "group refuses it: an access control list (getfacl " + node.strSystemPath +
               ") or a security module.";
    }
    return text + joinText(user, group, probe);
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
