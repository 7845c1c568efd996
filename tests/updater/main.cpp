/*
 * Runs the tests under one QApplication, with defaults kept in a temporary folder.
 */
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
    // Has to be set before QApplication is constructed, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QTemporaryDir settingsDirectory;
    defaults::UserDefaults::resetStandardForTesting(settingsDirectory.filePath(QStringLiteral("defaults.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
