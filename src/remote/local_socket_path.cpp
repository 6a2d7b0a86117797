// SPDX-License-Identifier: MIT
#include "remote/local_socket_path.h"

#include <QDir>
#include <QFileInfo>

QString LocalSocketPath(const QString& device) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    // A link to the device names the same socket as the device itself.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    QString name = canonical.isEmpty() ? device : canonical;
    if (name.startsWith(QStringLiteral("/dev/"))) name = name.mid(5);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != '-' && c != '_' && c != '.') c = '_';
    }
    return QDir(runtime).filePath(QStringLiteral("kolvane-%1.scpi").arg(name));
}
