// SPDX-License-Identifier: MIT
#include "store/qt_profile_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "framework/app_name.h"
#include "store/qt_registry_store.h"
#include "store/qt_text.h"
#include "store/settings_file.h"

namespace {

// Keeps the values of an INI file in m_values and answers the getters from there. Load fills them
// once, at the first lookup, ReadProblem or WriteEntries; after that only a successful write
// renews them. The int and string writers turn their values into text entries and meet in
// WriteEntries, which takes the lock, reads the file afresh, changes the text and saves it. A
// failed write goes through Fail, which leaves the reason for WriteError.
constexpr std::string_view kCompany = kCompanyName;
// How long a write waits for another program that is writing the file (QSettings holds the
// lock only while it writes).
constexpr int kLockWaitMs = 5000;

QString userIniPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
           ToQString(kCompany) + "/" + ToQString(GetAppName()) + ".conf";
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

CQtProfileStore::CQtProfileStore(std::vector<std::string> keep)
    : CQtProfileStore(userIniPath(), std::move(keep)) {}

// Made absolute once, so a later change of the working directory does not move the file. Links are
// left in place here; FindSettingsFile follows them at the load and at each write.
CQtProfileStore::CQtProfileStore(QString iniPath, std::vector<std::string> keep)
    : m_strIniPath(QFileInfo(iniPath).absoluteFilePath()), m_keptSections(std::move(keep)) {}

std::string CQtProfileStore::GetLocation() const {
    return ToStdString(QDir::toNativeSeparators(m_strIniPath));
}

std::string CQtProfileStore::ReadProblem() {
    Load();
    return m_strReadProblem;
}

// Read once; what could not be read is reported once, and the defaults stand in for all of it.
void CQtProfileStore::Load() {
    if (m_bLoaded) return;
    // Set before the read, so a file that failed is not tried again by each getter.
    m_bLoaded = true;
    // Not even opened when it is no regular file: a FIFO would block the start.
    const SSettingsFile file = FindSettingsFile(m_strIniPath);
    m_strReadProblem = file.problem;
    // A file that does not exist is no problem: m_values stays empty and the getters give their
    // defaults.
    if (!m_strReadProblem.empty() || !file.bExists) return;
    QByteArray text;
    if (!ReadSettingsFile(file.path, &text, &m_strReadProblem)) return;
    m_values = ini::Read(view(text), m_keptSections);
}

// Section "Slots" and entry "1" look up the key "Slots/1". The pointer leads into m_values, which
// a successful write replaces, so it is not to be kept across one.
const ini::SValue* CQtProfileStore::Find(std::string_view section, std::string_view entry) {
    Load();
    const auto it = m_values.find(std::string(section) + "/" + std::string(entry));
    return it == m_values.end() ? nullptr : &it->second;
}

int CQtProfileStore::GetProfileInt(std::string_view section, std::string_view entry, int nDefault) {
    const ini::SValue* pValue = Find(section, entry);
    int nValue = 0;
    return pValue && ini::AsInt(*pValue, &nValue) ? nValue : nDefault;
}

std::string CQtProfileStore::GetProfileString(std::string_view section, std::string_view entry,
                                              std::string_view defaultValue) {
    const ini::SValue* pValue = Find(section, entry);
    std::string text;
    return pValue && ini::AsString(*pValue, &text) ? text : std::string(defaultValue);
}

bool CQtProfileStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                      int nValue) {
    const SProfileInt value{entry, nValue};
    return WriteProfileInts(section, {&value, 1});
}

bool CQtProfileStore::WriteProfileInts(std::string_view section,
                                       std::span<const SProfileInt> values) {
    std::vector<ini::Entry> entries;
    for (const SProfileInt& v : values) {
        entries.emplace_back(std::string(v.entry), std::to_string(v.nValue));
    }
    return WriteEntries(section, entries);
}

bool CQtProfileStore::WriteProfileString(std::string_view section, std::string_view entry,
                                         std::string_view value) {
    const SProfileString one{entry, value};
    return WriteProfileStrings(section, {&one, 1});
}

bool CQtProfileStore::WriteProfileStrings(std::string_view section,
                                          std::span<const SProfileString> values) {
    m_strWriteError.clear();
    std::vector<ini::Entry> entries;
    for (const SProfileString& v : values) {
        std::string text;
        // All values are quoted before WriteEntries runs, so one that is no UTF-8 text stops the
        // whole group and nothing is written.
        if (!ini::QuoteValue(v.value, &text)) {
            return Fail("the value of " + std::string(v.entry) + " is no UTF-8 text");
        }
        entries.emplace_back(std::string(v.entry), std::move(text));
    }
    return WriteEntries(section, entries);
}

bool CQtProfileStore::Fail(std::string reason) {
    m_strWriteError = std::move(reason);
    return false;
}

// Under QSettings' own lock, from the file as it is now, so that what another program or the
// user changed meanwhile stays.
bool CQtProfileStore::WriteEntries(std::string_view section, std::span<const ini::Entry> entries) {
    // Marks the file as read, so no later getter loads it again over the values set below, and
    // keeps the first read's problem for ReadProblem.
    Load();
    m_strWriteError.clear();
    // Names are checked before anything is made on the disk, so a bad one leaves neither a folder
    // nor a lock file behind.
    if (!ini::IsPlainName(section)) return Fail("the name " + std::string(section) + " is no key");
    for (const ini::Entry& e : entries) {
        if (!ini::IsPlainName(e.first)) return Fail("the name " + e.first + " is no key");
    }
    if (!QDir().mkpath(QFileInfo(m_strIniPath).absolutePath())) {
        return Fail("its folder cannot be made");
    }
    // Held from the read to the save and released by the destructor on every return; without it, a
    // change another program saves in between would be lost.
    QLockFile lock(m_strIniPath + ".lock");
    if (!lock.tryLock(kLockWaitMs)) {
        return Fail(lock.error() == QLockFile::LockFailedError
                        ? "another program is writing it (" + ToStdString(m_strIniPath) +
                              ".lock is held)"
                        : "its lock file " + ToStdString(m_strIniPath) + ".lock cannot be made");
    }
    const SSettingsFile file = FindSettingsFile(m_strIniPath);
    if (!file.problem.empty()) return Fail(file.problem);
    QByteArray current;
    std::string error;
    if (file.bExists && !ReadSettingsFile(file.path, &current, &error)) {
        return Fail("it cannot be read (" + error + "), so it is not written over");
    }
    const std::string text = ini::SetEntries(view(current), section, entries);
    current.clear();
    if (!SaveSettingsFile(file, text, &error)) return Fail(error);
    // Only after the save, so a failed write leaves the getters at the old values. Read from the
    // whole new text, so changes others made to the file show up as well.
    m_values = ini::Read(text, m_keptSections);
    return true;
}

std::unique_ptr<IProfileStore> MakeUserProfileStore(std::vector<std::string> keep) {
#ifdef _WIN32
    (void)keep;
    return std::make_unique<CQtRegistryStore>();
#else
    return std::make_unique<CQtProfileStore>(std::move(keep));
#endif
}
