// SPDX-License-Identifier: MIT
#include "devices/listed_catalog.h"

#include "devices/device_list.h"

CListedDeviceCatalog::CListedDeviceCatalog(IProfileStore& store, IDeviceCatalog& system,
                                           ISystemProbe& probe)
    : m_store(store), m_system(system), m_probe(probe) {}

// Read afresh each time: it is asked only when an open has failed.
std::vector<SSerialDevice> CListedDeviceCatalog::PresentDevices() {
    CDeviceList list(m_store, m_system, m_probe);
    list.Refresh();
    return list.ListedPresent();
}
