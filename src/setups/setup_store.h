// SPDX-License-Identifier: MIT
#pragma once

// The setups on the computer: one file a setup in one folder, named after the setup so that
// any name is safe as a file name. A file that does not parse is listed as such and left alone.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "setups/setup.h"

namespace setups {

// $XDG_DATA_HOME/kolvane/setups, or ~/.local/share/kolvane/setups where that is not set (or not
// an absolute path); empty when neither is known.
std::filesystem::path SetupsFolder(std::string_view dataHome, std::string_view home);

// The file name of a setup name: letters, digits, '-', '_' and inner blanks as they are, every
// other byte as %XX, so no name reaches another folder or makes a hidden or reserved file; a
// long name is cut and told apart by a hash of the whole name. At most about 100 bytes.
std::string SetupFileName(const std::string& name);

struct SSetupEntry {
    std::string fileName;
    bool bParsed{};
    std::string name;     // when parsed
    SSetup setup;         // when parsed
    std::string problem;  // when not: why the file is not a setup
};

// The folder holds at most this many setups; more files are not read.
inline constexpr std::size_t kMaxSetupFiles = 1000;

class CSetupStore {
public:
    explicit CSetupStore(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return m_folder; }
    // Every setup file, sorted by name (files that do not parse by file name, after them). An
    // absent folder holds none.
    std::vector<SSetupEntry> List() const;
    // Each returns false with error set to a sentence for the user.
    bool Load(const std::string& name, SSetup& setup, std::string& error) const;
    // Replaces the setup of that name, or adds it.
    bool Save(const std::string& name, const SSetup& setup, std::string& error) const;
    bool Remove(const std::string& name, std::string& error) const;
    bool Rename(const std::string& name, const std::string& newName, std::string& error) const;

private:
    bool find(const std::string& name, SSetupEntry& entry) const;
    std::string freeFileName(const std::string& name) const;
    bool write(const std::string& fileName, const std::string& text, std::string& error) const;

    std::filesystem::path m_folder;
};

}  // namespace setups
