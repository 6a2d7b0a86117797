// SPDX-License-Identifier: MIT
#pragma once

// The machine's serial devices and the system behind their diagnosis, as they really are.

#include <memory>
#include <string>

#include "devices/generator_search.h"
#include "devices/serial_device.h"
#include "devices/system_probe.h"

// Qt's list of serial ports, with the /dev/serial/by-id and by-path links that name them.
class CSystemDeviceCatalog final : public IDeviceCatalog {
public:
    std::vector<SSerialDevice> PresentDevices() override;
};

// The device node, lock files, /etc/group, sysfs, udev's rules and /proc.
class CHostSystem final : public ISystemProbe {
public:
    // lockDirectory: "" for the system's own.
    explicit CHostSystem(std::string lockDirectory = {});

    SDeviceNode Node(const std::string& path) override;
    SLockInfo Lock(const std::string& systemPath) override;
    std::string UserName() override;
    bool GroupListsUser(const std::string& group) override;
    bool ProcessHasGroup(const std::string& group) override;
    std::vector<SUsbDevice> UsbDevices() override;
    std::vector<SUdevRule> BrailleRules() override;
    bool IsRunning(const std::string& command) override;

private:
    std::string m_strLockDirectory;
};

// Opens a device for one probe with the link's own line settings; a device whose lock another
// program holds is not opened (the link refuses it).
class CSerialProbePorts final : public IProbePorts {
public:
    // lockDirectory: "" for the system's own.
    explicit CSerialProbePorts(std::string lockDirectory = {});
    std::unique_ptr<IPort> OpenDevice(const std::string& device) override;

private:
    std::string m_strLockDirectory;
};
