#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

// Root reads and writes every folder whatever its mode, so a test that needs an
// unreadable or read-only folder proves nothing when the suite runs as root (as CI
// does). Such a test begins with RUN_AS_NOBODY_WHEN_ROOT(): as root it runs again in a
// child process as user and group nobody (65534) and passes when the child passes.
// The suite's main must call dropPrivilegesIfAsked() first (GTestMain.cpp does).
namespace run_as_nobody {

// In a child started as nobody: become nobody now. Call before any thread starts.
void dropPrivilegesIfAsked();

// Starts this executable again with `arguments`; its output goes to the parent's.
pid_t spawnSelf(const std::vector<std::string>& arguments, bool asNobody = false);

// The exit code of a child that exited, or -signal for one that was killed.
int waitForExit(pid_t child);

// Runs the current test alone in a child as nobody; the child's exit code.
int rerunCurrentTestAsNobody();

} // namespace run_as_nobody

#define RUN_AS_NOBODY_WHEN_ROOT()                                                                  \
    if (::geteuid() == 0) {                                                                        \
        ASSERT_EQ(run_as_nobody::rerunCurrentTestAsNobody(), 0) << "the test failed as nobody (output above)"; \
        return;                                                                                    \
    }
