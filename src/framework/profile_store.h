// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

struct SProfileInt {
    std::string_view entry;
    int nValue;
};

struct SProfileString {
    std::string_view entry;
    std::string_view value;
};

// Per-user settings: integers by section and entry name.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    virtual int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) = 0;
    // Returns false when the value could not be written.
    virtual bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) = 0;
    virtual std::string GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) = 0;
    // Returns false when the value could not be written.
    virtual bool WriteProfileString(std::string_view section, std::string_view entry,
                                    std::string_view value) = 0;

    // Several values of one section, in one write where the store can; false when they did not
    // all land (WriteError says why).
    virtual bool WriteProfileInts(std::string_view section, std::span<const SProfileInt> values) {
        bool bAll = true;
        for (const SProfileInt& v : values) {
            bAll = WriteProfileInt(section, v.entry, v.nValue) && bAll;
        }
        return bAll;
    }
    // Several strings of one section, in one write where the store can.
    virtual bool WriteProfileStrings(std::string_view section,
                                     std::span<const SProfileString> values) {
        bool bAll = true;
        for (const SProfileString& v : values) {
            bAll = WriteProfileString(section, v.entry, v.value) && bAll;
        }
        return bAll;
    }
    // Where the settings live, for the user: a file path.
    virtual std::string GetLocation() const { return {}; }
    // Why the last write did not land, for the user.
    virtual std::string WriteError() const { return {}; }
    // Why the stored settings cannot be used, so that the defaults stand in for them; empty
    // when they can.
    virtual std::string ReadProblem() { return {}; }
};
