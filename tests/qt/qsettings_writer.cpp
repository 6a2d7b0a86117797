// SPDX-License-Identifier: MIT
// Another program writing the settings file with QSettings itself: qsettings_writer FILE COUNT
// sets Other/q1 .. Other/qCOUNT, each written out at once. Says "ready" when it starts.
#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    const int nCount = QString(argv[2]).toInt();
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1; n <= nCount; ++n) {
        settings.setValue(QString("Other/q%1").arg(n), n);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            std::fprintf(stderr, "write %d failed\n", n);
            return 1;
        }
    }
    return 0;
}
