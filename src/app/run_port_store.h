// SPDX-License-Identifier: MIT
#pragma once

// The settings as one run sees them when the command line names a port: that port stands in
// for the stored one and is never written. Once the user confirms a port in Options, the
// stored value counts again.

#include <string>
#include <string_view>

#include "framework/profile_store.h"

class CRunPortStore final : public IProfileStore {
public:
    // portArgument: a port number from 1 to 20, or a device path. A path that a number already
    // names is used through that number; otherwise it stands in for the stored port's device.
    CRunPortStore(IProfileStore& store, std::string_view portArgument);

    // False when this system cannot name the device by a number (Windows takes COM names only).
    bool IsUsable() const { return m_bUsable; }
    int RunPort() const { return m_nPort; }

    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override;
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;
    bool WriteProfileInts(std::string_view section, std::span<const SProfileInt> values) override;
    std::string GetLocation() const override { return m_store.GetLocation(); }
    std::string WriteError() const override { return m_store.WriteError(); }
    std::string ReadProblem() override { return m_store.ReadProblem(); }

private:
    IProfileStore& m_store;
    int m_nPort = 0;
    std::string m_strDevice;  // the device that stands in for port m_nPort; "" for none
    bool m_bPortConfirmed = false;
    bool m_bUsable = true;
};
