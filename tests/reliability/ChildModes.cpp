/*
 * Turns a freshly started process into a one-job child: runIfAsked matches argv against two modes
 * and hands over to the runner for it, whose result becomes the exit code. One runner slows the
 * engine's file writes through the installed write function, the other caps the address space
 * before decoding. Both change state of the process and do not restore it.
 */
#include "ChildModes.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/uti/UTType.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

namespace child_modes {
namespace {

// Hands over at most 4096 bytes a call after a 2 ms pause, so the caller sees short writes and has
// to loop: 1 MB takes 256 calls, about half a second.
ssize_t writeSlowly(int fd, const void* data, std::size_t size) {
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
    return ::write(fd, data, size < 4096 ? size : 4096);
}

int runConvertSlowly(const char* source, const char* destination, const char* typeIdentifier) {
    foundation::setWriteFunctionForTesting(&writeSlowly);
    const auto type = uti::UTType::fromIdentifier(typeIdentifier);
    // An unknown type identifier exits with 2, apart from the 1 of a failed conversion.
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

std::uint64_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kilobytes = 0;
        // The number after this key is in kB, hence the factor 1024; without the entry the result
        // is 0.
        if (key == "VmSize:" && status >> kilobytes)
            return kilobytes * 1024;
    }
    return 0;
}

int runDecodeWithRoom(const char* room, const char* source) {
    const rlim_t limit = mappedBytes() + std::strtoull(room, nullptr, 10);
    const rlimit addressSpace{limit, limit};
    if (::setrlimit(RLIMIT_AS, &addressSpace) != 0)
        return 2;
    const auto thumbnail = ImageConverter::thumbnail(source, Size{480, 480}, 2);
    std::printf("thumbnail: %s\n", thumbnail ? "made" : "none");
    try {
        ImageFile::Preview(ImageFile(source), uti::UTType::jpeg(), ImageConverter::Configuration{});
        std::printf("preview: made\n");
    } catch (const std::exception& error) {
        std::printf("preview: %s\n", error.what());
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

std::optional<int> runIfAsked(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], convertSlowly) == 0)
        return runConvertSlowly(argv[2], argv[3], argv[4]);
    // The count includes the program name, and a mismatch falls through to nullopt.
    if (argc == 4 && std::strcmp(argv[1], decodeWithRoom) == 0)
        return runDecodeWithRoom(argv[2], argv[3]);
    return std::nullopt;
}

} // namespace child_modes
