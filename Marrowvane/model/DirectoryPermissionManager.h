#pragma once

#include "Marrowvane/model/SecurityScopedResource.h"

#include <QByteArray>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace appkit {
class OpenPanelPresenter;
}
namespace defaults {
class UserDefaults;
}

// Grants for the folders that converted images are written into beside their
// sources. Each grant is a folder bookmark kept in the user defaults under
// "sourceDirectoryBookmarks"; a missing grant is asked for with a folder panel.
// Access is started for a run's folders from their bookmarks and ended together
// afterwards. Folders are compared without a trailing separator. Failures are
// printed to standard output as single lines; the results tell the callers.
// Main thread only.
class DirectoryPermissionManager {
public:
    // nullptr: Qt file dialogs, and the standard user defaults.
    explicit DirectoryPermissionManager(std::shared_ptr<appkit::OpenPanelPresenter> panels = nullptr,
                                        defaults::UserDefaults* store = nullptr);
    virtual ~DirectoryPermissionManager();

    DirectoryPermissionManager(const DirectoryPermissionManager&) = delete;
    DirectoryPermissionManager& operator=(const DirectoryPermissionManager&) = delete;

    // Folders with started access, keyed by the folder as it was asked for.
    const std::map<std::filesystem::path, SecurityScopedResource>& activeResources() const {
        return activeResources_;
    }

    // The stored grants, read afresh; empty when the stored text cannot be read.
    std::map<std::filesystem::path, QByteArray> storedBookmarks() const;
    void setStoredBookmarks(const std::map<std::filesystem::path, QByteArray>& bookmarks);

    // Asks, one panel per folder and without stopping at a refusal, for every folder
    // without a usable grant, and stores the grants given. True when every folder
    // asked for was granted (and at once when none needed asking). Starts no access.
    virtual bool requestAccess(const std::set<std::filesystem::path>& directories);
    // Starts access to every folder; true only when all are active afterwards.
    // Folders that did start stay active after a failure until stopAccessingAll.
    virtual bool startAccessing(const std::set<std::filesystem::path>& directories);
    // Ends every started access.
    virtual void stopAccessingAll();
    // Starts access from the folder's stored bookmark; true when it is active after.
    virtual bool startAccessing(const std::filesystem::path& directory);

    // Panels used from now on (the model hands over its own).
    void setOpenPanelPresenter(std::shared_ptr<appkit::OpenPanelPresenter> panels);

private:
    std::set<std::filesystem::path> directoriesNeedingAccess(const std::set<std::filesystem::path>& directories) const;
    bool askForAccess(const std::filesystem::path& directory);
    void storeBookmark(const std::filesystem::path& directory, const QByteArray& bookmark);
    void removeBookmark(const std::filesystem::path& directory);

    std::shared_ptr<appkit::OpenPanelPresenter> panels_;
    defaults::UserDefaults* store_;
    std::map<std::filesystem::path, SecurityScopedResource> activeResources_;
};
