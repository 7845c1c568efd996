#pragma once

#include <filesystem>

// A folder whose access has been started, as its bookmark resolved. Letting go of
// one does not end the access; DirectoryPermissionManager::stopAccessingAll does.
struct SecurityScopedResource {
    std::filesystem::path url;
};
