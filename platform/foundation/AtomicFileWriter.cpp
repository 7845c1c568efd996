#include "platform/foundation/AtomicFileWriter.h"

#include <atomic>
#include <optional>
#include <random>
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

// The longest file name the folders we write into take (NAME_MAX on Linux file systems).
constexpr std::size_t maximumNameBytes = 255;
constexpr std::size_t randomSuffixLength = 6;

// At most `bytes` bytes of `name`, never cutting a UTF-8 sequence in two.
std::string prefixOfUTF8(const std::string& name, std::size_t bytes) {
    if (name.size() <= bytes)
        return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// ".NAME.marrowvane-" within the name limit once the random suffix is added: a legal
// destination name of up to 255 bytes must not fail for its temporary sibling's length.
std::string temporaryNamePrefix(const std::filesystem::path& destination) {
    const std::size_t room = maximumNameBytes - 1 - temporaryMarker.size() - randomSuffixLength;
    // Appended rather than `"." + std::string`, which GCC 12 wrongly warns about at -O3 (-Wrestrict).
    std::string prefix = ".";
    prefix += prefixOfUTF8(destination.filename().string(), room);
    prefix += temporaryMarker;
    return prefix;
}

std::string randomSuffix() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(alphabet) - 2);
    std::string suffix(randomSuffixLength, 'X');
    for (char& character : suffix)
        character = alphabet[pick(generator)];
    return suffix;
}

// Creates the temporary file with mode 0666, which the kernel narrows by the umask and
// the folder's default ACL exactly as for any new file. The process umask is never
// touched: it is shared by every thread of the batch.
int createTemporaryFile(const std::filesystem::path& folder, const std::filesystem::path& destination,
                        std::string& path) {
    const std::string prefix = (folder / temporaryNamePrefix(destination)).string();
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = prefix + randomSuffix();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The permission bits a replacement keeps: those of an existing regular file at the
// path itself (a symbolic link is replaced, so its target's bits say nothing), without
// setuid, setgid or sticky bits, which a converted image has no business carrying.
std::optional<mode_t> modeToKeep(const std::filesystem::path& destination) {
    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return std::nullopt;
    return existing.st_mode & 0777;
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
    std::string temporaryPath;
    const int fd = createTemporaryFile(folder, destination, temporaryPath);
    if (fd < 0)
        fail(destination, "create a file for", errno);
    TemporaryFile temporary(temporaryPath);

    const std::optional<mode_t> keptMode = modeToKeep(destination);
    struct stat atPath {};
    const bool replacing = ::lstat(destination.c_str(), &atPath) == 0;
    try {
        writeAll(fd, static_cast<const char*>(data), size, destination);
        if (keptMode && ::fchmod(fd, *keptMode) != 0)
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
