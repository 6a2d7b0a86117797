#pragma once

#include <QString>
#include <memory>
#include <string>

#include "framework/profile_store.h"

class QSettings;

// Per-user settings over QSettings: sections are groups, entries keys. The native store is the
// registry on Windows and $XDG_CONFIG_HOME/Brevkon/<app>.conf elsewhere. A store that cannot be
// read, or a file that does not parse, gives the defaults.
class CQtProfileStore : public IProfileStore {
public:
    // The user's native store under the company "Brevkon" and the application name.
    CQtProfileStore();
    // An INI file at that path.
    explicit CQtProfileStore(QString iniPath);

    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override;
    // Writes through to the file or registry at once; false when it did not land there.
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;

    // Where the settings live: a file path, or the registry path on Windows.
    QString Location() const;

private:
    // A fresh view for every access, so that the status of one access (a file that did not
    // parse, a write that failed) says nothing wrong about the next.
    std::unique_ptr<QSettings> Open() const;
    QVariant Value(std::string_view section, std::string_view entry) const;
    bool WriteValue(std::string_view section, std::string_view entry, const QVariant& value);

    QString m_strIniPath;  // empty: the native store
};
