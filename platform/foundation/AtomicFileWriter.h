#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

// Writing a file so that a failure never damages what was at its path: the bytes go
// to a hidden temporary file beside the destination, which is renamed over the
// destination only once it is complete. Every writer of output files goes through here.
namespace foundation {

// A failed write; what() names the file and the system's reason.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& description, int errorNumber)
        : std::runtime_error(description), errorNumber_(errorNumber) {}
    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

// Writes `size` bytes to `destination`, replacing an existing file only on success.
// A replaced regular file's permission bits are kept, less setuid, setgid and sticky;
// anything else (a new file, a replaced symbolic link) gets 0666 less the umask.
// The temporary name is shortened where needed to stay within the 255-byte name limit.
// Throws FileWriteError; the temporary file is removed on every failure path.
void writeFileAtomically(const std::filesystem::path& destination, const void* data, std::size_t size);

// True for names made by writeFileAtomically for its temporary files
// (".NAME.marrowvane-XXXXXX"): hidden, and never a finished output.
bool isTemporaryFileName(const std::filesystem::path& fileName);

// Test seam: the function used for each write(2) of the data. nullptr restores ::write.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void setWriteFunctionForTesting(WriteFunction function);

} // namespace foundation
