#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The suite's executable doubles as the child processes of some tests: started again
// with a mode argument it does one job instead of running tests.
namespace child_modes {

// "--convert-slowly SOURCE DESTINATION TYPE": converts SOURCE into DESTINATION (type
// identifier TYPE) through the engine, writing slowly (small writes with pauses) so
// that a parent can kill it while the output is being written; exits 0 when done.
inline constexpr const char* convertSlowly = "--convert-slowly";

// When argv names a mode: runs it and returns the exit code.
std::optional<int> runIfAsked(int argc, char** argv);

// With RELIABILITY_RUN_AS_NOBODY=1 in the environment the tests run as user and group
// nobody (65534): root reads every folder, so a test that needs an unreadable folder
// runs itself again this way (see runSelfAsNobody).
void dropPrivilegesIfAsked();

// Starts this executable with `arguments`; the child's output goes to the parent's.
pid_t spawnSelf(const std::vector<std::string>& arguments, bool asNobody = false);

// The exit code of a child that exited, or -signal for one that was killed.
int waitForExit(pid_t child);

} // namespace child_modes
