// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// The settings file on disk.
struct SSettingsFile {
    QString path;  // the file itself: a link followed to the file it names
    bool bExists = false;
    std::string problem;  // why it cannot be a settings file; empty when it can
};

// Where the file at path is. A link is followed, also to a file that does not exist yet; a
// link in a loop, a folder or anything but a regular file is a problem.
SSettingsFile FindSettingsFile(const QString& path);

bool ReadSettingsFile(const QString& path, QByteArray* pText, std::string* pError);

// Replaces the file with the text, all at once and durably; a file that was there keeps its
// mode (read-only, setgid) and owner. The error is the system's reason.
bool SaveSettingsFile(const SSettingsFile& file, std::string_view text, std::string* pError);
