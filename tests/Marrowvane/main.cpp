/*
 * Sets up one offscreen Qt application and a temporary settings file for all the tests, runs them,
 * and returns their status.
 */
#include "Marrowvane/model/WorkPools.h"
#include "platform/defaults/UserDefaults.h"
#include "support/RunAsNobody.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
    run_as_nobody::dropPrivilegesIfAsked();
    // Qt chooses its platform plugin while the application object is built, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // No test may read or write the user's own settings.
    QTemporaryDir settingsDirectory;
    defaults::UserDefaults::resetStandardForTesting(settingsDirectory.filePath(QStringLiteral("defaults.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    WorkPools::waitForDone();
    return status;
}
