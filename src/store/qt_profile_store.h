// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/profile_store.h"
#include "settings/ini_text.h"

// Per-user settings in an INI file, $XDG_CONFIG_HOME/Brevkon/<app>.conf, read as QSettings reads
// it: once, when first asked. A write takes QSettings' own lock on the file, reads it as it is
// then, changes only the lines of its values (whatever else the user wrote there stays) and
// replaces the file with the result, keeping its mode and owner.
//
// A path that is no regular file, a link that leads nowhere but round, or a file that cannot be
// read gives the defaults; ReadProblem says why, and such a file is not written over.
class CQtProfileStore : public IProfileStore {
public:
    // The user's file under the company "Brevkon" and the application name. keep: the sections
    // whose values are held in memory; empty holds all.
    explicit CQtProfileStore(std::vector<std::string> keep = {});
    // An INI file at that path.
    explicit CQtProfileStore(QString iniPath, std::vector<std::string> keep = {});

    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override;
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;
    bool WriteProfileInts(std::string_view section, std::span<const SProfileInt> values) override;
    bool WriteProfileStrings(std::string_view section,
                             std::span<const SProfileString> values) override;
    std::string GetLocation() const override;
    std::string WriteError() const override { return m_strWriteError; }
    std::string ReadProblem() override;

    QString Location() const { return m_strIniPath; }

private:
    void Load();
    const ini::SValue* Find(std::string_view section, std::string_view entry);
    bool WriteEntries(std::string_view section, std::span<const ini::Entry> entries);
    bool Fail(std::string reason);

    QString m_strIniPath;
    std::vector<std::string> m_keptSections;
    bool m_bLoaded = false;
    ini::Values m_values;
    std::string m_strReadProblem;
    std::string m_strWriteError;
};

// The user's settings: the registry on Windows, the INI file elsewhere.
std::unique_ptr<IProfileStore> MakeUserProfileStore(std::vector<std::string> keep = {});
