#include "qt/qt_profile_store.h"

#include <QSettings>
#include <QStringList>
#include <limits>

#include "framework/app_name.h"
#include "qt/qt_text.h"

namespace {
constexpr std::string_view kCompany = "Brevkon";
}  // namespace

CQtProfileStore::CQtProfileStore() = default;

CQtProfileStore::CQtProfileStore(QString iniPath) : m_strIniPath(std::move(iniPath)) {}

std::unique_ptr<QSettings> CQtProfileStore::Open() const {
    if (!m_strIniPath.isEmpty())
        return std::make_unique<QSettings>(m_strIniPath, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       ToQString(kCompany), ToQString(GetAppName()));
}

QString CQtProfileStore::Location() const {
    return Open()->fileName();
}

QVariant CQtProfileStore::Value(std::string_view section, std::string_view entry) const {
    const std::unique_ptr<QSettings> pSettings = Open();
    // What a malformed file held is not trusted: the defaults stand in for all of it.
    if (pSettings->status() != QSettings::NoError) return {};
    pSettings->beginGroup(ToQString(section));
    return pSettings->value(ToQString(entry));
}

// A value that is no integer within int counts as absent.
int CQtProfileStore::GetProfileInt(std::string_view section, std::string_view entry, int nDefault) {
    const QVariant value = Value(section, entry);
    bool bOk = false;
    const qlonglong n = value.toLongLong(&bOk);
    if (!bOk || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        return nDefault;
    }
    return static_cast<int>(n);
}

// A file that did not parse is written all the same, with what could be read of it and the new
// value; only a store that cannot be written, or a write that fails, counts as not landed.
bool CQtProfileStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                      int nValue) {
    return WriteValue(section, entry, nValue);
}

bool CQtProfileStore::WriteProfileString(std::string_view section, std::string_view entry,
                                         std::string_view value) {
    return WriteValue(section, entry, ToQString(value));
}

bool CQtProfileStore::WriteValue(std::string_view section, std::string_view entry,
                                 const QVariant& value) {
    const std::unique_ptr<QSettings> pSettings = Open();
    if (!pSettings->isWritable()) return false;
    pSettings->beginGroup(ToQString(section));
    pSettings->setValue(ToQString(entry), value);
    pSettings->endGroup();
    pSettings->sync();
    return pSettings->status() != QSettings::AccessError;
}

// An INI value with a comma reads back as a list; it is joined again to the text it was.
std::string CQtProfileStore::GetProfileString(std::string_view section, std::string_view entry,
                                              std::string_view defaultValue) {
    const QVariant value = Value(section, entry);
    if (!value.isValid()) return std::string(defaultValue);
    if (value.typeId() == QMetaType::QStringList) {
        return ToStdString(value.toStringList().join(QLatin1Char(',')));
    }
    if (!value.canConvert<QString>()) return std::string(defaultValue);
    return ToStdString(value.toString());
}
