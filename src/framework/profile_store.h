#pragma once

#include <string>
#include <string_view>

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
};
