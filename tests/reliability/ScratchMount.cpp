/*
 * Mounts a tmpfs of limited size over a folder, which a test can then fill or make read-only, and
 * detaches it when the object dies. A non-empty folder_ marks the one object that owns the mount.
 */
#include "ScratchMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

// Failure is not reported here. The private remount matters because a new namespace can still
// share mount events with its parent, and a tmpfs mounted later would then appear outside.
void enterPrivateMountNamespace() {
    if (::geteuid() != 0)
        return;
    // Before any thread starts: a namespace is per thread until then shared by all.
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

std::optional<ScratchMount> ScratchMount::mount(const std::filesystem::path& folder, std::size_t bytes,
                                                std::string& whyNot) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return ScratchMount(folder);
}

ScratchMount::ScratchMount(ScratchMount&& other) noexcept : folder_(std::move(other.folder_)) {
    // mount() returns through a temporary that is moved into the optional. Were its path left set,
    // its destructor would detach the file system just mounted.
    other.folder_.clear();
}

ScratchMount::~ScratchMount() {
    if (!folder_.empty())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

bool ScratchMount::remountReadOnly(std::string& whyNot) {
    // A remount replaces the flags, so the two from the first mount are repeated to keep them.
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
        whyNot = std::string("cannot remount read-only (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

void ScratchMount::fill(const std::filesystem::path& fillerFile) {
    const int fd = ::open(fillerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler file");
    const std::vector<char> block(4096, 'x');
    // Whole blocks go in until a write fails.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block, byte by byte.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    // Confirms that no block is left, so a test cannot go on with a disk that still has room.
    struct statvfs space {};
    if (::statvfs(folder_.c_str(), &space) != 0 || space.f_bavail != 0)
        throw std::runtime_error("the scratch file system did not fill up");
}
