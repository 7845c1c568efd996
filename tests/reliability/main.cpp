// The reliability suites need an event loop (the window model's runs and imports) and
// start this executable again as child processes; see ChildModes.h.
#include "ChildModes.h"
#include "ScratchMount.h"
#include "support/RunAsNobody.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    enterPrivateMountNamespace();
    if (const auto exitCode = child_modes::runIfAsked(argc, argv))
        return *exitCode;
    run_as_nobody::dropPrivilegesIfAsked();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
