// SPDX-License-Identifier: MIT
#pragma once

// The serial devices of the machine as the setup dialog and kolvane-ctl list them.

#include <string>
#include <vector>

struct SSerialDevice {
    std::string strPath;    // the system's own name: /dev/ttyUSB0, COM3
    std::string strById;    // its /dev/serial/by-id link, "" when it has none
    std::string strByPath;  // its /dev/serial/by-path link, "" when it has none
    std::string strDescription;
    std::string strManufacturer;
    std::string strSerialNumber;
    int nVendorId = -1;  // -1: not known
    int nProductId = -1;
};

// The serial devices present. Realised over the system's port list; tests fill a fake.
class IDeviceCatalog {
public:
    virtual ~IDeviceCatalog() = default;
    virtual std::vector<SSerialDevice> PresentDevices() = 0;
};

// "USB2.0-Serial (1a86:7523)": description, else manufacturer, with VID:PID when known.
std::string DeviceSummary(const SSerialDevice& device);
