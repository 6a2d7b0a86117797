// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/app_name.h"

// Settings go to a directory of this run, never to the user's. QSettings reads the variable
// once, so it is set before anything of Qt starts; ctest runs every test as a process of its
// own, so each test starts with an empty store.
int main(int argc, char** argv) {
    QTemporaryDir configHome;
    if (!configHome.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Named as the program names itself, so the store is the file the program would use.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    SetAppName(name.toStdString());
    QCoreApplication::setOrganizationName("Brevkon");
    QCoreApplication::setApplicationName(name);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
