// SPDX-License-Identifier: MIT
#include "store/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "store/qt_text.h"

namespace {

// As many links as the system itself follows before it calls it a loop.
constexpr int kMaxLinks = 40;

// Gives the new file the mode and owner of the one it replaces. Only root may give a file to
// another owner; anyone else's own file keeps its owner as it is.
void keepModeAndOwner(QSaveFile& file, const QString& path) {
#ifndef _WIN32
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
    const int fd = file.handle();
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not root: the new file is the user's, as the old one was.
    }
    // After the owner, since a change of owner clears setgid.
    ::fchmod(fd, st.st_mode & 07777);
#else
    (void)file;
    (void)path;
#endif
}

// Written and on the disk, or the system's reason why not: Qt's own message for a failed write
// is only "Unknown error".
bool writeAll(QSaveFile& file, std::string_view text, std::string* pError) {
#ifndef _WIN32
    const int fd = file.handle();
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *pError = std::generic_category().message(n < 0 ? errno : ENOSPC);
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fdatasync(fd) != 0) {
        *pError = std::generic_category().message(errno);
        return false;
    }
    return true;
#else
    const auto nSize = static_cast<qint64>(text.size());
    if (file.write(text.data(), nSize) == nSize) return true;
    *pError = ToStdString(file.errorString());
    return false;
#endif
}

}  // namespace

SSettingsFile FindSettingsFile(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int n = 0; n <= kMaxLinks; ++n) {
        const QFileInfo info(current);
        if (info.isSymLink()) {
            current = info.symLinkTarget();
            continue;
        }
        SSettingsFile file{current, info.exists(), {}};
        if (info.isDir()) {
            file.problem = "it is a folder, not a file";
        } else if (file.bExists && !info.isFile()) {
            file.problem = "it is not a regular file";
        } else if (!file.bExists && current != QFileInfo(path).absoluteFilePath() &&
                   !QFileInfo(info.absolutePath()).isDir()) {
            file.problem = "it is a link to " + ToStdString(current) + ", whose folder is missing";
        }
        return file;
    }
    return {path, false, "it is a link that leads back to itself"};
}

bool ReadSettingsFile(const QString& path, QByteArray* pText, std::string* pError) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *pError = ToStdString(file.errorString());
        return false;
    }
    *pText = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *pError = ToStdString(file.errorString());
        return false;
    }
    return true;
}

bool SaveSettingsFile(const SSettingsFile& target, std::string_view text, std::string* pError) {
    if (target.bExists) {
        // The system's own reason ("Operation not permitted" for an immutable file, "Permission
        // denied" for a read-only one); opening to append changes nothing.
        QFile probe(target.path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *pError = ToStdString(probe.errorString());
            return false;
        }
    }
    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *pError = ToStdString(file.errorString());
        return false;
    }
    if (target.bExists) keepModeAndOwner(file, target.path);
    if (!writeAll(file, text, pError)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *pError = ToStdString(file.errorString());
        return false;
    }
    return true;
}
