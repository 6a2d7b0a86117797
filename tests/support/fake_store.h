// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <utility>

#include "framework/profile_store.h"

// Holds profile values in memory and can be told to fail its writes. Integers and strings lie in
// separate maps keyed by section and entry, so the same key can have one of each. Both kinds of
// write count the attempt first, then give up if m_strWriteError is set, which leaves the earlier
// value in place. The batch write goes through the single one and so follows the same rule.
class CFakeStore : public IProfileStore {
public:
    using Key = std::pair<std::string, std::string>;
    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override {
        auto it = m_ints.find(Key(section, entry));
        // A default is returned but not stored, so a test can still see in the map that nothing
        // was written.
        return it == m_ints.end() ? nDefault : it->second;
    }
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override {
        ++m_nWrites;
        if (!m_strWriteError.empty()) return false;
        m_ints[Key(section, entry)] = nValue;
        return true;
    }
    bool WriteProfileInts(std::string_view section, std::span<const SProfileInt> values) override {
        ++m_nBatches;
        bool bAll = true;
        // The write stands left of && so that it runs even after an earlier one failed. Three
        // values make one batch and three writes.
        for (const SProfileInt& v : values)
            bAll = WriteProfileInt(section, v.entry, v.nValue) && bAll;
        return bAll;
    }
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override {
        auto it = m_strings.find(Key(section, entry));
        return it == m_strings.end() ? std::string(defaultValue) : it->second;
    }
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override {
        ++m_nWrites;
        if (!m_strWriteError.empty()) return false;
        m_strings[Key(section, entry)] = std::string(value);
        return true;
    }
    std::string GetLocation() const override { return m_strLocation; }
    std::string WriteError() const override { return m_strWriteError; }
    std::string ReadProblem() override { return m_strReadProblem; }

    std::map<Key, int> m_ints;
    std::map<Key, std::string> m_strings;
    int m_nWrites = 0;   // values written, landed or not
    int m_nBatches = 0;  // calls of WriteProfileInts
    std::string m_strLocation = "/home/user/.config/Brevkon/kolvane.conf";
    std::string m_strWriteError;  // not empty: every write fails with this reason
    // Only reported: reads still return the stored values when this is set.
    std::string m_strReadProblem;
};
