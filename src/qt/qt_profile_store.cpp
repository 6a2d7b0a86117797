// SPDX-License-Identifier: MIT
#include "qt/qt_profile_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <limits>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#endif

#include "framework/app_name.h"
#include "qt/qt_text.h"

namespace {

constexpr std::string_view kCompany = kCompanyName;
constexpr const char* kBrokenSuffix = ".broken";

#ifdef _WIN32
constexpr bool kUseRegistry = true;
#else
constexpr bool kUseRegistry = false;
#endif

QString userIniPath() {
    if (kUseRegistry) return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
           ToQString(kCompany) + "/" + ToQString(GetAppName()) + ".conf";
}

// Why a path that exists cannot be a settings file; empty when it can.
std::string notAFile(const QFileInfo& info) {
    if (!info.exists() || info.isFile()) return {};
    return info.isDir() ? "it is a folder, not a file" : "it is not a regular file";
}

// A name beside the file that no other file has: <file>.broken, or with the date and time.
QString freeCopyName(const QString& path) {
    QString name = path + kBrokenSuffix;
    const QString dated =
        name + "-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; QFileInfo::exists(name); ++n) {
        name = n == 1 ? dated : dated + "-" + QString::number(n);
    }
    return name;
}

// The file's text read at once into pages faulted in ahead, which costs much less than a
// growing heap buffer for a large file. A copy, not a map of the file itself: a map faults
// (SIGBUS) when another program shortens the file while it is being written out.
bool readSnapshot(QFile& file, qint64 nSize, std::shared_ptr<void>* pPagesOut,
                  std::string_view* pText) {
#ifdef __linux__
    if (nSize <= 0 || static_cast<std::uint64_t>(nSize) > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const auto nBytes = static_cast<std::size_t>(nSize);
    void* pPages =
        ::mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPages == MAP_FAILED) return false;
    ::madvise(pPages, nBytes, MADV_HUGEPAGE);  // a hint: fewer, larger pages to fault in
    pPagesOut->reset(pPages, [nBytes](void* p) { ::munmap(p, nBytes); });
    char* pBytes = static_cast<char*>(pPages);
    std::size_t nRead = 0;
    while (nRead < nBytes) {
        const qint64 n = file.read(pBytes + nRead, static_cast<qint64>(nBytes - nRead));
        if (n <= 0) break;  // shortened meanwhile: what is there is the text
        nRead += static_cast<std::size_t>(n);
    }
    *pText = {pBytes, nRead};
    return true;
#else
    (void)file;
    (void)nSize;
    (void)pPagesOut;
    (void)pText;
    return false;
#endif
}

// A large text goes out in pieces, each handed on to the disk once written, so that the flush
// to disk before the file is replaced waits for the last pieces only.
constexpr std::size_t kWritePiece = std::size_t{4} << 20;

void startWriteBack(QFileDevice& file, qint64 nFrom, qint64 nLength) {
#ifdef __linux__
    // Only a hint: the flush to disk when the file is committed reports what fails.
    if (file.flush()) ::sync_file_range(file.handle(), nFrom, nLength, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
    (void)nFrom;
    (void)nLength;
#endif
}

// A whole decimal integer within int, spaces around it already gone.
bool parseInt(const std::string& text, int* pValue) {
    const char* pFirst = text.data();
    const char* pLast = text.data() + text.size();
    if (pFirst != pLast && *pFirst == '+') ++pFirst;
    const auto [pEnd, error] = std::from_chars(pFirst, pLast, *pValue);
    return error == std::errc() && pEnd == pLast && pFirst != pLast;
}

}  // namespace

CQtProfileStore::CQtProfileStore(std::vector<std::string> keep)
    : m_strIniPath(userIniPath()), m_keptSections(std::move(keep)) {}

CQtProfileStore::CQtProfileStore(QString iniPath, std::vector<std::string> keep)
    : m_strIniPath(std::move(iniPath)), m_keptSections(std::move(keep)) {}

CQtProfileStore::~CQtProfileStore() = default;

QString CQtProfileStore::Location() const {
    if (!m_strIniPath.isEmpty()) return m_strIniPath;
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, ToQString(kCompany),
                     ToQString(GetAppName()))
        .fileName();
}

std::string CQtProfileStore::GetLocation() const {
    return ToStdString(QDir::toNativeSeparators(Location()));
}

std::string CQtProfileStore::ReadProblem() {
    Load();
    return m_strReadProblem;
}

// Read once; what could not be read is reported once, and the defaults stand in for all of it.
void CQtProfileStore::Load() {
    if (m_bLoaded) return;
    m_bLoaded = true;
    if (m_strIniPath.isEmpty()) {
        m_pRegistry = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                  ToQString(kCompany), ToQString(GetAppName()));
        if (m_pRegistry->status() != QSettings::NoError) m_strReadProblem = "it cannot be read";
        return;
    }
    const QFileInfo info(m_strIniPath);
    // Not even opened: a FIFO would block the start until someone writes into it.
    m_strReadProblem = notAFile(info);
    if (!m_strReadProblem.empty() || !info.exists()) return;
    QFile file(m_strIniPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_strReadProblem = ToStdString(file.errorString());
        return;
    }
    const QByteArray text = file.readAll();
    ini::SParsed parsed =
        ini::Parse(std::string_view(text.constData(), text.size()), m_keptSections);
    if (parsed.nBadLine != 0) {
        m_strReadProblem = "line " + std::to_string(parsed.nBadLine) +
                           " is not a setting; a copy of the file is kept beside it before the "
                           "settings are next saved";
        return;
    }
    m_sections = std::move(parsed.sections);
    NoteSeen(info);
}

const std::string* CQtProfileStore::Find(std::string_view section, std::string_view entry) {
    Load();
    const auto itSection = m_sections.find(section);
    if (itSection == m_sections.end()) return nullptr;
    const auto itEntry = itSection->second.find(entry);
    return itEntry == itSection->second.end() ? nullptr : &itEntry->second;
}

// A value that is no integer within int counts as absent.
int CQtProfileStore::GetProfileInt(std::string_view section, std::string_view entry, int nDefault) {
    int nValue = 0;
    if (m_strIniPath.isEmpty()) {
        Load();
        bool bOk = false;
        const qlonglong n =
            m_pRegistry->value(ToQString(section) + "/" + ToQString(entry)).toLongLong(&bOk);
        if (!bOk || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            return nDefault;
        }
        return static_cast<int>(n);
    }
    const std::string* pText = Find(section, entry);
    return pText && parseInt(*pText, &nValue) ? nValue : nDefault;
}

std::string CQtProfileStore::GetProfileString(std::string_view section, std::string_view entry,
                                              std::string_view defaultValue) {
    if (m_strIniPath.isEmpty()) {
        Load();
        const QVariant value = m_pRegistry->value(ToQString(section) + "/" + ToQString(entry));
        if (!value.isValid() || !value.canConvert<QString>()) return std::string(defaultValue);
        return ToStdString(value.toString());
    }
    const std::string* pText = Find(section, entry);
    return pText ? *pText : std::string(defaultValue);
}

bool CQtProfileStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                      int nValue) {
    return WriteValues(section, {{std::string(entry), nValue}});
}

bool CQtProfileStore::WriteProfileString(std::string_view section, std::string_view entry,
                                         std::string_view value) {
    return WriteValues(section, {{std::string(entry), ToQString(value)}});
}

bool CQtProfileStore::WriteProfileInts(std::string_view section,
                                       std::span<const SProfileInt> values) {
    Values all;
    all.reserve(values.size());
    for (const SProfileInt& v : values) all.emplace_back(std::string(v.entry), v.nValue);
    return WriteValues(section, all);
}

bool CQtProfileStore::WriteValues(std::string_view section, const Values& values) {
    Load();
    m_strWriteError.clear();
    return m_strIniPath.isEmpty() ? WriteRegistry(section, values) : WriteFile(section, values);
}

bool CQtProfileStore::Fail(std::string reason) {
    m_strWriteError = std::move(reason);
    return false;
}

bool CQtProfileStore::WriteRegistry(std::string_view section, const Values& values) {
    if (!m_pRegistry->isWritable()) return Fail("it cannot be written");
    for (const auto& [entry, value] : values) {
        m_pRegistry->setValue(ToQString(section) + "/" + ToQString(entry), value);
    }
    m_pRegistry->sync();
    if (m_pRegistry->status() != QSettings::NoError) return Fail("it cannot be written");
    return true;
}

// The file as it is now, so that what the user changed meanwhile stays. Unchanged since it
// was last read or written, it is known to parse; otherwise it is parsed again, and a text that
// does not parse is copied aside first, since its lines that do not parse are not carried over.
bool CQtProfileStore::WriteFile(std::string_view section, const Values& values) {
    const QFileInfo info(m_strIniPath);
    if (std::string reason = notAFile(info); !reason.empty()) return Fail(reason);
    std::vector<ini::Entry> entries;
    if (!ToEntries(values, &entries)) return false;
    SCurrent current;
    if (info.exists() && !ReadCurrent(info, &current)) return false;
    const std::vector<ini::SEdit> edits =
        ini::EntryEdits(current.View(), section, entries, current.bParses);

    // A link is followed: what is replaced is the file it names, not the link.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : m_strIniPath;
    if (!SaveText(target, info.exists(), current.View(), edits)) return false;
    if (current.bParses) {
        if (Keeps(section)) {
            ini::Section& kept = current.sections[std::string(section)];
            for (const auto& [entry, value] : values) kept[entry] = ToStdString(value.toString());
        }
        m_sections = std::move(current.sections);
    } else {
        m_sections =
            ini::Parse(ini::SetEntries(current.View(), section, entries), m_keptSections).sections;
    }
    NoteSeen(QFileInfo(target));
    return true;
}

bool CQtProfileStore::ToEntries(const Values& values, std::vector<ini::Entry>* pEntries) {
    for (const auto& [entry, value] : values) {
        std::string text = std::to_string(value.toInt());
        if (value.typeId() != QMetaType::Int &&
            !ini::QuoteValue(ToStdString(value.toString()), &text)) {
            return Fail("the value of " + entry + " holds characters a settings file cannot");
        }
        pEntries->emplace_back(entry, std::move(text));
    }
    return true;
}

bool CQtProfileStore::ReadCurrent(const QFileInfo& info, SCurrent* pCurrent) {
    QFile& file = pCurrent->file;
    file.setFileName(m_strIniPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return Fail("it cannot be read (" + ToStdString(file.errorString()) +
                    "), so it is not written over");
    }
    const qint64 nSize = file.size();
    if (!readSnapshot(file, nSize, &pCurrent->snapshot, &pCurrent->text)) {
        pCurrent->read = file.readAll();
        pCurrent->text = {pCurrent->read.constData(),
                          static_cast<std::size_t>(pCurrent->read.size())};
    }
    // Windows does not replace a file that is open.
    file.close();
    if (IsAsSeen(info)) {
        pCurrent->bParses = true;
        pCurrent->sections = m_sections;
        return true;
    }
    ini::SParsed parsed = ini::Parse(pCurrent->View(), m_keptSections);
    pCurrent->bParses = parsed.nBadLine == 0;
    pCurrent->sections = std::move(parsed.sections);
    if (pCurrent->bParses) return true;
    const QString copy = freeCopyName(m_strIniPath);
    if (QFile::copy(m_strIniPath, copy)) return true;
    return Fail("no copy of its unreadable text could be kept as " + ToStdString(copy));
}

bool CQtProfileStore::SaveText(const QString& target, bool bExists, std::string_view text,
                               std::span<const ini::SEdit> edits) {
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return Fail("its folder cannot be made");
    if (bExists) {
        // The system's own reason ("Operation not permitted" for an immutable file); opening
        // for appending changes nothing.
        QFile probe(target);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return Fail(ToStdString(probe.errorString()));
        }
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return Fail(ToStdString(file.errorString()));
    bool bWritten = true;
    qint64 nWritten = 0;
    qint64 nHandedOn = 0;
    ini::ApplyEdits(text, edits, [&](std::string_view part) {
        while (bWritten && !part.empty()) {
            const std::string_view piece = part.substr(0, kWritePiece);
            part.remove_prefix(piece.size());
            const auto nSize = static_cast<qint64>(piece.size());
            bWritten = file.write(piece.data(), nSize) == nSize;
            nWritten += nSize;
            if (bWritten && nWritten - nHandedOn >= static_cast<qint64>(kWritePiece)) {
                startWriteBack(file, nHandedOn, nWritten - nHandedOn);
                nHandedOn = nWritten;
            }
        }
    });
    if (!bWritten) {
        file.cancelWriting();
        return Fail(ToStdString(file.errorString()));
    }
    if (!file.commit()) return Fail(ToStdString(file.errorString()));
    return true;
}

bool CQtProfileStore::Keeps(std::string_view section) const {
    return m_keptSections.empty() ||
           std::find(m_keptSections.begin(), m_keptSections.end(), section) != m_keptSections.end();
}

void CQtProfileStore::NoteSeen(const QFileInfo& info) {
    m_nSeenSize = info.size();
    m_seenModified = info.lastModified();
}

bool CQtProfileStore::IsAsSeen(const QFileInfo& info) const {
    return m_nSeenSize >= 0 && info.size() == m_nSeenSize && info.lastModified() == m_seenModified;
}
