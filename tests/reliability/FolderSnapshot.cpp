/*
 * Reads every regular file under a folder into memory and later compares the disk with that copy,
 * so a test can name the files that were lost or altered. The constructor and the search for
 * temporary files share one recursive walk, while damagedFiles goes back to the recorded paths
 * only, so files added after the snapshot do not show up there.
 */
#include "FolderSnapshot.h"

#include "Fixtures.h"
#include "platform/foundation/AtomicFileWriter.h"

#include <algorithm>
#include <system_error>

namespace {

// A folder that cannot be opened gives the end iterator at once, so the result is empty and
// nothing is thrown.
std::vector<std::filesystem::path> regularFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file follows links, so the second test is what keeps a link to a file out.
        if (it->is_regular_file(error) && !it->is_symlink(error))
            files.push_back(it->path());
    }
    return files;
}

} // namespace

FolderSnapshot::FolderSnapshot(const std::filesystem::path& folder) : folder_(folder) {
    for (const auto& file : regularFilesUnder(folder))
        files_[file] = fixtures::readBytes(file);
}

std::vector<std::string> FolderSnapshot::damagedFiles(const std::vector<std::filesystem::path>& replaceable) const {
    std::vector<std::string> damaged;
    for (const auto& [path, bytes] : files_) {
        std::error_code error;
        // The type check comes first, so a file that has gone is never read.
        const bool unchanged = std::filesystem::is_regular_file(path, error) && fixtures::readBytes(path) == bytes;
        // Paths are compared as spelled: a replaceable file must start with the same folder prefix
        // the constructor was given.
        const bool mayBeReplaced = std::find(replaceable.begin(), replaceable.end(), path) != replaceable.end();
        if (!unchanged && !(mayBeReplaced && isCompleteImage(path)))
            damaged.push_back(std::filesystem::relative(path, folder_).string());
    }
    return damaged;
}

std::vector<std::filesystem::path> temporaryFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> temporary;
    for (const auto& file : regularFilesUnder(folder)) {
        if (foundation::isTemporaryFileName(file.filename()))
            temporary.push_back(file);
    }
    return temporary;
}

bool isCompleteImage(const std::filesystem::path& path) { return fixtures::decodesCompletely(path); }
