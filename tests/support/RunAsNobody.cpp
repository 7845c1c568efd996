/*
 * Lets one test run again in a child process that has given up root. The parent starts its own
 * executable with a filter naming the current test and a flag in the environment. The child finds
 * that flag when its main calls dropPrivilegesIfAsked(), changes its ids and runs the test, and
 * its exit code comes back through waitForExit().
 */
#include "support/RunAsNobody.h"

#include <grp.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace run_as_nobody {
namespace {

constexpr uid_t nobody = 65534;
constexpr const char* environmentFlag = "MARROWVANE_TESTS_AS_NOBODY";

} // namespace

void dropPrivilegesIfAsked() {
    const char* asked = std::getenv(environmentFlag);
    if (!asked || std::strcmp(asked, "1") != 0 || ::geteuid() != 0)
        return;
    // The groups go first: once setuid() has given up root, the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        std::perror("cannot become nobody");
        // Going on as root would make the test meaningless, so the child stops with a non-zero
        // code, which the parent's assertion reports.
        std::exit(3);
    }
}

pid_t spawnSelf(const std::vector<std::string>& arguments, bool asNobody) {
    static char self[] = "/proc/self/exe";
    std::vector<char*> argv{self};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Everything the child needs is made here: after fork() in a process with threads
    // only async-signal-safe calls are allowed, so the child does nothing but exec.
    static std::string nobodyFlag = std::string(environmentFlag) + "=1";
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    if (asNobody)
        environment.push_back(nobodyFlag.data());
    environment.push_back(nullptr);

    // Empties the parent's stdio buffers so that its earlier output appears before the child's.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(self, argv.data(), environment.data());
        ::_exit(127);
    }
    return child;
}

int waitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    // A signal becomes a negative number, such as -11 for SIGSEGV, and so can't be confused with
    // an exit code, which is 0 to 255.
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

int rerunCurrentTestAsNobody() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    return waitForExit(spawnSelf({filter}, true));
}

} // namespace run_as_nobody
