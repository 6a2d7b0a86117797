// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "devices/serial_device.h"
#include "devices/system_probe.h"

class IProfileStore;

// The devices present as the setup dialog's list names them, as a catalog: those the system
// lists and the pseudo-terminals of [Ports] entries that are there. What a port that cannot be
// opened is told then agrees with the list, rather than saying no device is present beside an
// emulator's terminal the list shows.
class CListedDeviceCatalog final : public IDeviceCatalog {
public:
    CListedDeviceCatalog(IProfileStore& store, IDeviceCatalog& system, ISystemProbe& probe);
    std::vector<SSerialDevice> PresentDevices() override;

private:
    IProfileStore& m_store;
    IDeviceCatalog& m_system;
    ISystemProbe& m_probe;
};
