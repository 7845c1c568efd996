#include "ChildModes.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/uti/UTType.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

namespace child_modes {
namespace {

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

} // namespace child_modes
