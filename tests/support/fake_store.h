#pragma once

#include <map>
#include <string>
#include <utility>

#include "framework/profile_store.h"

class CFakeStore : public IProfileStore {
public:
    using Key = std::pair<std::string, std::string>;
    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override {
        auto it = m_ints.find(Key(section, entry));
        return it == m_ints.end() ? nDefault : it->second;
    }
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override {
        ++m_nWrites;
        m_ints[Key(section, entry)] = nValue;
        return true;
    }
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override {
        auto it = m_strings.find(Key(section, entry));
        return it == m_strings.end() ? std::string(defaultValue) : it->second;
    }
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override {
        ++m_nWrites;
        m_strings[Key(section, entry)] = std::string(value);
        return true;
    }
    std::map<Key, int> m_ints;
    std::map<Key, std::string> m_strings;
    int m_nWrites = 0;
};
