#include "ChildModes.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/uti/UTType.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace child_modes {
namespace {

constexpr uid_t nobody = 65534;

ssize_t writeSlowly(int fd, const void* data, std::size_t size) {
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
    return ::write(fd, data, size < 4096 ? size : 4096);
}

int runConvertSlowly(const char* source, const char* destination, const char* typeIdentifier) {
    foundation::setWriteFunctionForTesting(&writeSlowly);
    const auto type = uti::UTType::fromIdentifier(typeIdentifier);
    if (!type)
        return 2;
    try {
        ImageConverter::convert(source, destination, *type, ImageConverter::Configuration{});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> runIfAsked(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], convertSlowly) == 0)
        return runConvertSlowly(argv[2], argv[3], argv[4]);
    return std::nullopt;
}

void dropPrivilegesIfAsked() {
    const char* asked = std::getenv("RELIABILITY_RUN_AS_NOBODY");
    if (!asked || std::strcmp(asked, "1") != 0 || ::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        std::perror("cannot become nobody");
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
    static char nobodyFlag[] = "RELIABILITY_RUN_AS_NOBODY=1";
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    if (asNobody)
        environment.push_back(nobodyFlag);
    environment.push_back(nullptr);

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
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace child_modes
