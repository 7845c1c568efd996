// main for suites without their own: as GoogleTest's, and ready for tests that run
// again as nobody (see RunAsNobody.h).
#include "support/RunAsNobody.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    run_as_nobody::dropPrivilegesIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
