/*
 * Ties a folder on disk to the lifetime of an object: the constructor makes it under a unique
 * name, and the destructor restores access to its subfolders before deleting the tree.
 */
#include "support/TemporaryFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>
#include <system_error>

TemporaryFolder::TemporaryFolder() {
    // mkdtemp() replaces the X's in place, so afterwards this string holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowvane-tests-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    ::chmod(path_.c_str(), 0755);
}

TemporaryFolder::~TemporaryFolder() {
    // Folders a test made unreadable must become readable again to be removed.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The mode changes before increment() tries to enter the folder. Links are left out
        // because chmod() follows them and would alter a folder elsewhere.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ignored);
}
