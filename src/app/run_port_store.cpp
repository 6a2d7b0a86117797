// SPDX-License-Identifier: MIT
#include "app/run_port_store.h"

#include <charconv>

#include "generator/settings_names.h"
#include "port/port_names.h"

namespace {

using settings::kDefaultPort;
using settings::kPortEntry;
using settings::kSection;

// The number text as a port of the table, or 0.
int portNumber(std::string_view text) {
    int nPort = 0;
    const char* pEnd = text.data() + text.size();
    const auto [pStop, error] = std::from_chars(text.data(), pEnd, nPort);
    // The whole text must be a number: "7" gives 7, while "7x" stops early and "/dev/ttyS0" does
    // not start, so both give 0. "21" parses but is outside the table.
    if (error != std::errc() || pStop != pEnd) return 0;
    return IsPortNumber(nPort) ? nPort : 0;
}

}  // namespace

CRunPortStore::CRunPortStore(IProfileStore& store, std::string_view portArgument)
    : m_store(store), m_nPort(portNumber(portArgument)) {
    if (m_nPort != 0) return;
    for (int nPort = kFirstPortNumber; nPort <= kLastPortNumber; ++nPort) {
        // The text must match exactly; if two numbers name the same device, the lower one is used.
        if (ConfiguredPortDevice(nPort, m_store) == portArgument) {
            m_nPort = nPort;
            return;
        }
    }
    const int nStored = m_store.GetProfileInt(kSection, kPortEntry, kDefaultPort);
    const bool bStoredValid = IsPortNumber(nStored);
    // The path borrows the stored port's number, or the default when the stored one is out of
    // range.
    m_nPort = bStoredValid ? nStored : kDefaultPort;
    m_strDevice = std::string(portArgument);
    // Usable only if the device name comes back unchanged for this number.
    m_bUsable = PortDeviceName(m_nPort, m_strDevice) == m_strDevice;
}

int CRunPortStore::GetProfileInt(std::string_view section, std::string_view entry, int nDefault) {
    // Only this one entry is replaced, and only until a port is written.
    if (!m_bPortConfirmed && section == kSection && entry == kPortEntry) return m_nPort;
    return m_store.GetProfileInt(section, entry, nDefault);
}

bool CRunPortStore::WriteProfileInt(std::string_view section, std::string_view entry, int nValue) {
    // Writing the same number again also counts as confirming, and so does a write that then fails
    // in the store.
    if (section == kSection && entry == kPortEntry) m_bPortConfirmed = true;
    return m_store.WriteProfileInt(section, entry, nValue);
}

bool CRunPortStore::WriteProfileInts(std::string_view section,
                                     std::span<const SProfileInt> values) {
    // The port may stand anywhere in the batch; the values themselves are passed on unchanged.
    for (const SProfileInt& v : values) {
        if (section == kSection && v.entry == kPortEntry) m_bPortConfirmed = true;
    }
    return m_store.WriteProfileInts(section, values);
}

std::string CRunPortStore::GetProfileString(std::string_view section, std::string_view entry,
                                            std::string_view defaultValue) {
    if (!m_strDevice.empty() && section == kPortsSection && entry == PortsEntry(m_nPort)) {
        return m_strDevice;
    }
    return m_store.GetProfileString(section, entry, defaultValue);
}

bool CRunPortStore::WriteProfileString(std::string_view section, std::string_view entry,
                                       std::string_view value) {
    // A device chosen for the run's port takes its place in this run too.
    if (section == kPortsSection && entry == PortsEntry(m_nPort)) m_strDevice.clear();
    return m_store.WriteProfileString(section, entry, value);
}
