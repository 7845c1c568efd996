#include "platform/foundation/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {
namespace {

constexpr std::string_view temporaryMarker = ".marrowvane-";

std::atomic<WriteFunction> writeFunction{nullptr};

[[noreturn]] void fail(const std::filesystem::path& destination, const char* step, int errorNumber) {
    throw FileWriteError("Cannot " + std::string(step) + " \"" + destination.string() + "\": " +
                             std::strerror(errorNumber),
                         errorNumber);
}

void writeAll(int fd, const char* data, std::size_t size, const std::filesystem::path& destination) {
    const WriteFunction write = writeFunction.load() ? writeFunction.load() : &::write;
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(destination, "write", errno);
        }
        if (written == 0)
            fail(destination, "write", EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Removes the temporary file unless release() was called.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

} // namespace

void writeFileAtomically(const std::filesystem::path& destination, const void* data, std::size_t size) {
    const std::filesystem::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    std::string pattern = (folder / ("." + destination.filename().string())).string();
    pattern += temporaryMarker;
    pattern += "XXXXXX";

    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail(destination, "create a file for", errno);
    TemporaryFile temporary(pattern);

    struct stat existing {};
    const bool replacing = ::stat(destination.c_str(), &existing) == 0;
    try {
        writeAll(fd, static_cast<const char*>(data), size, destination);
        const mode_t mode = replacing ? (existing.st_mode & 07777) : modeForNewFile();
        if (::fchmod(fd, mode) != 0)
            fail(destination, "set permissions of", errno);
        // Only a replaced file can be lost to a power cut between rename and write-back.
        if (replacing && ::fdatasync(fd) != 0)
            fail(destination, "write", errno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        fail(destination, "write", errno);
    if (::rename(temporary.path().c_str(), destination.c_str()) != 0)
        fail(destination, "replace", errno);
    temporary.release();
}

bool isTemporaryFileName(const std::filesystem::path& fileName) {
    const std::string name = fileName.filename().string();
    if (name.empty() || name.front() != '.')
        return false;
    const auto marker = name.rfind(temporaryMarker);
    return marker != std::string::npos && name.size() - marker == temporaryMarker.size() + 6;
}

void setWriteFunctionForTesting(WriteFunction function) { writeFunction.store(function); }

} // namespace foundation
