// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/profile_store.h"
#include "qt/ini_text.h"

class QFileInfo;
class QSettings;

// Per-user settings. On Windows the registry through QSettings; elsewhere an INI file,
// $XDG_CONFIG_HOME/Brevkon/<app>.conf, read once when first asked and written in place: a write
// changes only the lines of its values and keeps whatever else the user wrote there.
//
// A file that does not parse, cannot be read or is no regular file gives the defaults, and
// ReadProblem says why. Before a write over a file that does not parse, a copy of it is kept
// beside it (<file>.broken, or with the date when that exists); a file that cannot be read, or
// is no regular file, is not written over.
class CQtProfileStore : public IProfileStore {
public:
    // The user's store under the company "Brevkon" and the application name. keep: the
    // sections whose values are held in memory; empty holds all.
    explicit CQtProfileStore(std::vector<std::string> keep = {});
    // An INI file at that path.
    explicit CQtProfileStore(QString iniPath, std::vector<std::string> keep = {});
    ~CQtProfileStore() override;
    CQtProfileStore(const CQtProfileStore&) = delete;
    CQtProfileStore& operator=(const CQtProfileStore&) = delete;

    int GetProfileInt(std::string_view section, std::string_view entry, int nDefault) override;
    bool WriteProfileInt(std::string_view section, std::string_view entry, int nValue) override;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override;
    // One write for all of them: in the file, one replacement of the whole file.
    bool WriteProfileInts(std::string_view section, std::span<const SProfileInt> values) override;
    std::string GetLocation() const override;
    std::string WriteError() const override { return m_strWriteError; }
    std::string ReadProblem() override;

    // Where the settings live: a file path, or the registry path on Windows.
    QString Location() const;

private:
    using Values = std::vector<std::pair<std::string, QVariant>>;
    void Load();
    // The stored text of an entry, or nullptr when it is absent (or the store unusable).
    const std::string* Find(std::string_view section, std::string_view entry);
    bool WriteValues(std::string_view section, const Values& values);
    // The file's text as a write finds it, and whether it is known to parse. The text is the
    // file mapped into memory while the write lasts, so that a large file is not copied onto
    // the heap first; read into memory where it cannot be mapped.
    struct SCurrent {
        QFile file;
        QByteArray read;
        std::shared_ptr<void> snapshot;  // the pages of the text, where it is read into them
        std::string_view text;
        bool bParses = true;
        ini::Sections sections;  // what it holds, when it parses
        std::string_view View() const { return text; }
    };
    bool WriteFile(std::string_view section, const Values& values);
    bool ToEntries(const Values& values, std::vector<ini::Entry>* pEntries);
    bool ReadCurrent(const QFileInfo& info, SCurrent* pCurrent);
    bool SaveText(const QString& target, bool bExists, std::string_view text,
                  std::span<const ini::SEdit> edits);
    bool Keeps(std::string_view section) const;
    // The file as last read or written: its size and time, to know it unchanged.
    void NoteSeen(const QFileInfo& info);
    bool IsAsSeen(const QFileInfo& info) const;
    bool WriteRegistry(std::string_view section, const Values& values);
    bool Fail(std::string reason);

    QString m_strIniPath;  // empty: the registry
    std::vector<std::string> m_keptSections;
    bool m_bLoaded = false;
    ini::Sections m_sections;
    std::string m_strReadProblem;
    std::string m_strWriteError;
    std::unique_ptr<QSettings> m_pRegistry;
    qint64 m_nSeenSize = -1;  // -1: not seen as a file that parses
    QDateTime m_seenModified;
};
