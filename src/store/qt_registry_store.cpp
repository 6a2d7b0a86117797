// SPDX-License-Identifier: MIT
#include "store/qt_registry_store.h"

#include <QDir>
#include <limits>

#include "framework/app_name.h"
#include "store/qt_text.h"

namespace {

// Answers the getters straight from QSettings and ends each write in Synced, which flushes the
// change and turns the state of QSettings into true or false. Both sides build their key with
// keyOf: section "Slots" and entry "1" give "Slots/1", where the slash makes the section a group.
QString keyOf(std::string_view section, std::string_view entry) {
    return ToQString(section) + "/" + ToQString(entry);
}

}  // namespace

CQtRegistryStore::CQtRegistryStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, ToQString(kCompanyName),
                 ToQString(GetAppName())) {}

std::string CQtRegistryStore::GetLocation() const {
    return ToStdString(QDir::toNativeSeparators(m_settings.fileName()));
}

std::string CQtRegistryStore::ReadProblem() {
    return m_settings.status() == QSettings::NoError ? std::string() : "it cannot be read";
}

// A value that is no integer within int counts as absent.
int CQtRegistryStore::GetProfileInt(std::string_view section, std::string_view entry,
                                    int nDefault) {
    bool bOk = false;
    // Read as 64 bits so that a number too large for int can be told: 3000000000 parses, lies
    // above 2147483647 and gives the default. A missing value leaves bOk false.
    const qlonglong n = m_settings.value(keyOf(section, entry)).toLongLong(&bOk);
    if (!bOk || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        return nDefault;
    }
    return static_cast<int>(n);
}

std::string CQtRegistryStore::GetProfileString(std::string_view section, std::string_view entry,
                                               std::string_view defaultValue) {
    const QVariant value = m_settings.value(keyOf(section, entry));
    // An absent value comes back as an invalid QVariant; a text stored empty is valid, so it is
    // returned and not replaced by the default.
    if (!value.isValid() || !value.canConvert<QString>()) return std::string(defaultValue);
    return ToStdString(value.toString());
}

bool CQtRegistryStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                       int nValue) {
    m_settings.setValue(keyOf(section, entry), nValue);
    return Synced();
}

bool CQtRegistryStore::WriteProfileString(std::string_view section, std::string_view entry,
                                          std::string_view value) {
    m_settings.setValue(keyOf(section, entry), ToQString(value));
    return Synced();
}

bool CQtRegistryStore::Synced() {
    m_strWriteError.clear();
    // setValue reports no failure, so the change is flushed first and the status asked after it.
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError && m_settings.isWritable()) return true;
    m_strWriteError = "it cannot be written";
    return false;
}
