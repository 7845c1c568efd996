#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The bytes of every regular file under a folder at one moment, to show afterwards
// that nothing which was there has changed.
class FolderSnapshot {
public:
    explicit FolderSnapshot(const std::filesystem::path& folder);

    // Files of the snapshot that are now missing or hold other bytes, as paths
    // relative to the folder. The files in `replaceable` may have been replaced
    // by a complete output (see isCompleteImage) and count as damaged otherwise.
    std::vector<std::string> damagedFiles(const std::vector<std::filesystem::path>& replaceable = {}) const;

    std::size_t fileCount() const { return files_.size(); }

private:
    std::filesystem::path folder_;
    std::map<std::filesystem::path, std::string> files_;
};

// Every file under `folder` whose name marks it as a temporary file of the atomic
// write layer.
std::vector<std::filesystem::path> temporaryFilesUnder(const std::filesystem::path& folder);

// True when the file decodes completely (no truncation, no corrupt data).
bool isCompleteImage(const std::filesystem::path& path);
