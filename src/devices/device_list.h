// SPDX-License-Identifier: MIT
#pragma once

// The devices the setup dialog offers: those present, and those the [Ports] entries name,
// present or not (the system lists no pseudo-terminals: an emulator shows up this way). Each
// says which port number names it; choosing one that no number names gives it one.

#include <string>
#include <vector>

#include "devices/serial_device.h"
#include "devices/system_probe.h"

class IProfileStore;
struct SSearchCandidate;

struct SDeviceEntry {
    std::string strDevice;      // as a [Ports] entry names it, or the system's name
    std::string strSystemPath;  // what it resolves to
    int nPort = 0;              // the port number that names it; 0 for none
    bool bPresent = false;
    SSerialDevice info;  // what the system says of it, when it lists it
};

class CDeviceList {
public:
    CDeviceList(IProfileStore& store, IDeviceCatalog& catalog, ISystemProbe& probe);

    // Reads the system and the settings again.
    void Refresh();
    const std::vector<SDeviceEntry>& Entries() const { return m_entries; }
    const std::vector<SSerialDevice>& Present() const { return m_present; }
    // The devices present as the list names them: those the system lists and those that
    // [Ports] entries name and are there (pseudo-terminals, which the system does not list).
    std::vector<SSerialDevice> ListedPresent() const;
    // "/dev/ttyUSB0: USB2.0-Serial (1a86:7523), port 1"
    static std::string EntryText(const SDeviceEntry& entry);

    // The device port nPort names and whether it is there, in words; "" outside 1..20.
    std::string PortLine(int nPort);
    // The device of port nPort ("" outside 1..20).
    std::string PortDevice(int nPort);

    // The port number of an entry; for one that no number names, a [Ports] entry for the first
    // number that names nothing present (by-id link preferred; by-path when two adapters share
    // one by-id name). 0 when no number is free or the entry cannot be written.
    int Choose(std::size_t nEntry);
    // The same for a typed device path.
    int ChooseTyped(const std::string& device);

private:
    std::string Resolve(const std::string& device);
    int NumberNaming(const std::string& systemPath);
    int GiveNumber(const std::string& value);
    std::string StoredName(const SDeviceEntry& entry) const;

    IProfileStore& m_store;
    IDeviceCatalog& m_catalog;
    ISystemProbe& m_probe;
    std::vector<SSerialDevice> m_present;
    std::vector<SDeviceEntry> m_entries;
};

// What "Find generator" asks, in the list's order: the devices that are there, each marked held
// when another program's lock names it, and the panel's own port (nLinkPort, 0 for none) to be
// asked through the panel.
std::vector<SSearchCandidate> SearchCandidates(const CDeviceList& list, ISystemProbe& probe,
                                               int nLinkPort);
