// SPDX-License-Identifier: MIT
#include "devices/device_list.h"

#include <algorithm>

#include "devices/generator_search.h"
#include "framework/profile_store.h"
#include "port/port_names.h"

namespace {}  // namespace

// Merges the numbered port settings and the devices the system reports into one list, and finds or
// assigns a port number for a chosen device. Refresh fills m_present and m_entries, which the
// listing, describing and choosing methods read, so it has to run before them. Devices are matched
// by resolved system path, so two names that resolve alike count as one. Choosing returns an
// existing number where there is one, and otherwise writes a settings entry and refreshes. The
// three constructor arguments are held by reference and must outlive the list.
CDeviceList::CDeviceList(IProfileStore& store, IDeviceCatalog& catalog, ISystemProbe& probe)
    : m_store(store), m_catalog(catalog), m_probe(probe) {}

std::string CDeviceList::PortDevice(int nPort) {
    return ConfiguredPortDevice(nPort, m_store);
}

// A device whose node gives no system path stands for itself, so path comparisons still have
// something to match.
std::string CDeviceList::Resolve(const std::string& device) {
    const SDeviceNode node = m_probe.Node(device);
    return node.strSystemPath.empty() ? device : node.strSystemPath;
}

void CDeviceList::Refresh() {
    m_present = m_catalog.PresentDevices();
    m_entries.clear();
    for (int nPort = kFirstPortNumber; nPort <= kLastPortNumber; ++nPort) {
        const std::string configured =
            m_store.GetProfileString(kPortsSection, PortsEntry(nPort), "");
        const std::string device = PortDeviceName(nPort, configured);
        const SDeviceNode node = m_probe.Node(device);
        // A number without a setting is listed only while its device exists; a configured one
        // stays listed when absent.
        if (configured.empty() && !node.bExists) continue;
        const std::string systemPath = node.strSystemPath.empty() ? device : node.strSystemPath;
        const bool bListed =
            std::any_of(m_entries.begin(), m_entries.end(),
                        [&](const SDeviceEntry& e) { return e.strSystemPath == systemPath; });
        if (bListed) continue;  // the lowest number naming a device stands for it
        m_entries.push_back({device, systemPath, nPort, node.bExists, {}});
    }
    for (const SSerialDevice& device : m_present) {
        const auto it =
            std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const SDeviceEntry& e) { return e.strSystemPath == device.strPath; });
        // The entry keeps the name and number its port gave it and gains only the system's
        // details; a device that no port named is appended below with number 0.
        if (it != m_entries.end()) {
            it->info = device;
            it->bPresent = true;
            continue;
        }
        m_entries.push_back({device.strPath, device.strPath, 0, true, device});
    }
}

std::vector<SSerialDevice> CDeviceList::ListedPresent() const {
    std::vector<SSerialDevice> present;
    for (const SDeviceEntry& entry : m_entries) {
        if (!entry.bPresent) continue;
        SSerialDevice device = entry.info;
        device.strPath = entry.strDevice;
        present.push_back(std::move(device));
    }
    return present;
}

std::string CDeviceList::EntryText(const SDeviceEntry& entry) {
    std::string text = entry.strDevice + ": ";
    const std::string summary = DeviceSummary(entry.info);
    if (!entry.bPresent) {
        text += "not present";
    } else {
        text += summary.empty() ? "present" : summary;
    }
    text += entry.nPort > 0 ? ", port " + std::to_string(entry.nPort) : ", no port number";
    return text;
}

std::string CDeviceList::PortLine(int nPort) {
    const std::string device = PortDevice(nPort);
    if (device.empty()) return {};
    const SDeviceNode node = m_probe.Node(device);
    if (!node.bExists) return device + ": not present";
    const std::string systemPath = node.strSystemPath.empty() ? device : node.strSystemPath;
    const auto it = std::find_if(m_present.begin(), m_present.end(),
                                 [&](const SSerialDevice& d) { return d.strPath == systemPath; });
    const std::string summary = it == m_present.end() ? std::string() : DeviceSummary(*it);
    return device + ": " + (summary.empty() ? "" : summary + ", ") + "present";
}

int CDeviceList::NumberNaming(const std::string& systemPath) {
    for (int nPort = kFirstPortNumber; nPort <= kLastPortNumber; ++nPort) {
        if (Resolve(PortDevice(nPort)) == systemPath) return nPort;
    }
    return 0;
}

std::string CDeviceList::StoredName(const SDeviceEntry& entry) const {
    const std::string& byId = entry.info.strById;
    if (byId.empty()) return entry.strDevice;
    // Two adapters without serial numbers get the same by-id name; only by-path tells them apart.
    const auto nSame = std::count_if(m_present.begin(), m_present.end(),
                                     [&](const SSerialDevice& d) { return d.strById == byId; });
    // The count includes the entry itself, so 2 or more means a shared name. Without a by-path
    // link the shared by-id name is still used.
    if (nSame > 1 && !entry.info.strByPath.empty()) return entry.info.strByPath;
    return byId;
}

int CDeviceList::GiveNumber(const std::string& value) {
    for (int nPort = kFirstPortNumber; nPort <= kLastPortNumber; ++nPort) {
        // A number whose device is absent counts as free even when a setting names it, and that
        // setting is then replaced: with 1 and 2 present and 3 unplugged, 3 is taken.
        if (m_probe.Node(PortDevice(nPort)).bExists) continue;
        // A failed write ends the search with 0; no higher number is tried.
        if (!m_store.WriteProfileString(kPortsSection, PortsEntry(nPort), value)) return 0;
        Refresh();
        return nPort;
    }
    return 0;
}

int CDeviceList::Choose(std::size_t nEntry) {
    if (nEntry >= m_entries.size()) return 0;
    // A copy, because GiveNumber calls Refresh, which clears m_entries and would leave a reference
    // into it dangling.
    const SDeviceEntry entry = m_entries[nEntry];
    if (entry.nPort > 0) return entry.nPort;
    const int nNamed = NumberNaming(entry.strSystemPath);
    return nNamed > 0 ? nNamed : GiveNumber(StoredName(entry));
}

int CDeviceList::ChooseTyped(const std::string& device) {
    if (device.empty()) return 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].strDevice == device) return Choose(i);
    }
    // A path that matches no listed name may still resolve to a device some number names;
    // otherwise it is stored as typed.
    const int nNamed = NumberNaming(Resolve(device));
    return nNamed > 0 ? nNamed : GiveNumber(device);
}

std::vector<SSearchCandidate> SearchCandidates(const CDeviceList& list, ISystemProbe& probe,
                                               int nLinkPort) {
    std::vector<SSearchCandidate> candidates;
    for (const SDeviceEntry& entry : list.Entries()) {
        if (!entry.bPresent) continue;
        // The test for a number above 0 keeps entries without a port, whose nPort is 0, from
        // matching when there is no panel port.
        const bool bPanelPort = nLinkPort > 0 && entry.nPort == nLinkPort;
        const ELockState lock = probe.Lock(entry.strSystemPath).state;
        // This process's own lock on another port than the panel's is somebody else's as well.
        const bool bHeld = lock == ELockState::kHeld || (lock == ELockState::kOwn && !bPanelPort);
        candidates.push_back({entry.strDevice, entry.nPort, bHeld, bPanelPort});
    }
    return candidates;
}
