// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <string>
#include <string_view>

#include "framework/profile_store.h"

// Per-user settings in the Windows registry, through QSettings, under the company "Brevkon" and
// the application name.
class CQtRegistryStore : public IProfileStore {
public:
    CQtRegistryStore();

    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override;
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;
    std::string GetLocation() const override;
    // Empty before the first write and after one that succeeded.
    std::string WriteError() const override { return m_strWriteError; }
    // Taken from the status QSettings has at the time of the call, with no separate read.
    std::string ReadProblem() override;

private:
    // The last step of both writers: it sets or clears m_strWriteError, and its result is the
    // writer's own.
    bool Synced();

    QSettings m_settings;
    std::string m_strWriteError;
};
