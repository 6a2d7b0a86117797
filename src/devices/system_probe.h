// SPDX-License-Identifier: MIT
#pragma once

// What the diagnosis of a port reads from the system, through one small seam: the device node,
// lock files, the group database, USB devices in sysfs, udev rules and running programs.
// Realised over the system; tests fill a fake.

#include <string>
#include <vector>

#include "devices/lock_info.h"

struct SDeviceNode {
    bool bExists = false;
    std::string strSystemPath;  // the node a link resolves to; the path itself otherwise
    bool bAccessible = true;    // this process may read and write it
    std::string strOwner;       // the user that owns it
    std::string strGroup;       // the group that owns it
    unsigned nMode = 0660;      // its permission bits; a serial device's usual until read
    long nAgeSeconds = -1;      // since the node appeared (its change time); -1 unknown
};

struct SUsbDevice {
    int nVendorId = 0;
    int nProductId = 0;
    std::string strProduct;
    bool bHasSerialDevice = false;  // a tty belongs to it
};

struct SUdevRule {
    std::string strFile;
    std::string strText;
};

class ISystemProbe {
public:
    virtual ~ISystemProbe() = default;
    virtual SDeviceNode Node(const std::string& path) = 0;
    virtual SLockInfo Lock(const std::string& systemPath) = 0;
    virtual std::string UserName() = 0;
    // The group database (/etc/group and the user's primary group) lists the user in it.
    virtual bool GroupListsUser(const std::string& group) = 0;
    // This process has the group now (it was in effect when the session started).
    virtual bool ProcessHasGroup(const std::string& group) = 0;
    virtual std::vector<SUsbDevice> UsbDevices() = 0;
    // Rules files that mention brltty, with their text.
    virtual std::vector<SUdevRule> BrailleRules() = 0;
    virtual bool IsRunning(const std::string& command) = 0;
};
