/*
 * Grants live only as one serialized table in the user defaults: each change reads the whole
 * table, edits it and writes it back. requestAccess filters out the folders whose bookmark still
 * works, shows a panel for each of the others and stores a bookmark for each grant. startAccessing
 * later turns a stored bookmark into running access and records it in activeResources_, which
 * stopAccessingAll empties. A start never opens a panel, so a folder without a grant has to go
 * through requestAccess first.
 */
#include "Marrowvane/model/DirectoryPermissionManager.h"

#include "Marrowvane/model/BookmarkTable.h"
#include "Marrowvane/model/CodableWrapper.h"
#include "Marrowvane/model/PrintLine.h"
#include "platform/appkit/QtOpenPanelPresenter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/FileURL.h"
#include "platform/foundation/PathText.h"

#include <QCoreApplication>


namespace {

// The table is both read and written under this key; with another key the grants stored so far
// would not be found and their folders would be asked for again.
const QString storedBookmarksKey = QStringLiteral("sourceDirectoryBookmarks");

// Folder URLs name the same folder with or without a trailing "/".
std::filesystem::path folderKey(const std::filesystem::path& directory) {
    // Paths compare by their parts, so "/a/b" and "/a/b/" would be two different map keys; both
    // become "/a/b" here.
    return foundation::withoutTrailingSeparator(directory);
}

std::string urlText(const std::filesystem::path& directory) {
    return foundation::absoluteURLString(directory, true);
}

// Calls `step` on every folder, also after a failure (each folder gets its own panel
// or its own access), and tells whether all of them succeeded.
template <class Step> bool succeedsForEvery(const std::set<std::filesystem::path>& directories, Step step) {
    // Stays true for an empty set, which is how requestAccess succeeds without a panel when no
    // folder needs asking.
    bool allSucceeded = true;
    for (const std::filesystem::path& directory : directories) {
        if (!step(directory))
            allSucceeded = false;
    }
    return allSucceeded;
}

appkit::OpenPanelRequest accessRequest(const std::filesystem::path& directory) {
    appkit::OpenPanelRequest request = appkit::OpenPanelRequest::oneFolder(
        QCoreApplication::translate("DirectoryPermissionManager", "Grant access to save converted images to:\n%1")
            .arg(foundation::pathText(directory)),
        QCoreApplication::translate("DirectoryPermissionManager", "Grant Access"));
    request.canCreateDirectories = false;
    // The panel is pointed at the folder itself, since askForAccess accepts no other choice.
    request.directoryURL = directory;
    return request;
}

} // namespace

// The store is held as a plain pointer and not owned, so one passed in has to outlive the manager.
DirectoryPermissionManager::DirectoryPermissionManager(std::shared_ptr<appkit::OpenPanelPresenter> panels,
                                                       defaults::UserDefaults* store)
    : panels_(panels ? std::move(panels) : std::make_shared<appkit::QtOpenPanelPresenter>()),
      store_(store ? store : &defaults::UserDefaults::standard()) {}

DirectoryPermissionManager::~DirectoryPermissionManager() = default;

void DirectoryPermissionManager::setOpenPanelPresenter(std::shared_ptr<appkit::OpenPanelPresenter> panels) {
    // A null presenter is ignored and the current one kept, so panels_ is never null when
    // askForAccess uses it.
    if (panels)
        panels_ = std::move(panels);
}

std::map<std::filesystem::path, QByteArray> DirectoryPermissionManager::storedBookmarks() const {
    const std::optional<QString> text = store_->stringForKey(storedBookmarksKey);
    if (!text)
        return {};
    // Text that cannot be decoded counts as no grants; the next storeBookmark then replaces it
    // with a table holding just the new entry.
    const auto table = CodableWrapper<BookmarkTable>::fromRawValue(*text);
    return table ? table->value.entries : std::map<std::filesystem::path, QByteArray>{};
}

// Replaces the whole table, with the keys written as given. Lookups use the folderKey form, so a
// key with a trailing separator would not be found.
void DirectoryPermissionManager::setStoredBookmarks(const std::map<std::filesystem::path, QByteArray>& bookmarks) {
    store_->setString(storedBookmarksKey, CodableWrapper<BookmarkTable>{BookmarkTable{bookmarks}}.rawValue());
}

// Expects a directory already in folderKey form. An earlier bookmark of the same folder is
// overwritten, the other entries are kept.
void DirectoryPermissionManager::storeBookmark(const std::filesystem::path& directory, const QByteArray& bookmark) {
    auto bookmarks = storedBookmarks();
    bookmarks[directory] = bookmark;
    setStoredBookmarks(bookmarks);
}

void DirectoryPermissionManager::removeBookmark(const std::filesystem::path& directory) {
    auto bookmarks = storedBookmarks();
    bookmarks.erase(directory);
    setStoredBookmarks(bookmarks);
}

std::set<std::filesystem::path>
DirectoryPermissionManager::directoriesNeedingAccess(const std::set<std::filesystem::path>& directories) const {
    const auto bookmarks = storedBookmarks();
    std::set<std::filesystem::path> needing;
    for (const std::filesystem::path& asked : directories) {
        // Two spellings of one folder collapse into one entry of the result, so the user sees one
        // panel for it.
        const std::filesystem::path directory = folderKey(asked);
        const auto entry = bookmarks.find(directory);
        if (entry == bookmarks.end()) {
            needing.insert(directory);
            continue;
        }
        try {
            const bookmarks::ResolvedBookmark resolved = bookmarks::resolveBookmark(entry->second);
            // A bookmark can resolve to another place than the one it is stored under, for example
            // after the folder was moved; such a grant does not cover the folder asked for.
            if (resolved.isStale || folderKey(resolved.url) != directory)
                needing.insert(directory);
        } catch (const bookmarks::BookmarkError&) {
            // An unreadable bookmark is treated like a missing one. Its entry stays in the table
            // until a new grant overwrites it.
            needing.insert(directory);
        }
    }
    return needing;
}

bool DirectoryPermissionManager::requestAccess(const std::set<std::filesystem::path>& directories) {
    return succeedsForEvery(directoriesNeedingAccess(directories),
                            [this](const std::filesystem::path& directory) { return askForAccess(directory); });
}

bool DirectoryPermissionManager::askForAccess(const std::filesystem::path& directory) {
    // The directory comes from directoriesNeedingAccess and so is already in folderKey form;
    // below, only the chosen folder has to be brought into it.
    const auto chosen = panels_->runModal(accessRequest(directory));
    if (!chosen || chosen->empty())
        return false;
    // Only the folder asked for is a grant; a parent or any other folder is not.
    if (folderKey(chosen->front()) != directory)
        return false;
    try {
        // The bookmark is created before the table is touched, so a failure leaves the stored
        // grants as they were.
        storeBookmark(directory, bookmarks::createBookmark(directory));
        return true;
    } catch (const bookmarks::BookmarkError& error) {
        printLine("Failed to create bookmark for " + urlText(directory) + ": " + error.what());
        return false;
    }
}

bool DirectoryPermissionManager::startAccessing(const std::set<std::filesystem::path>& directories) {
    return succeedsForEvery(directories,
                            [this](const std::filesystem::path& directory) { return startAccessing(directory); });
}

bool DirectoryPermissionManager::startAccessing(const std::filesystem::path& asked) {
    const std::filesystem::path directory = folderKey(asked);
    // An active folder is not started a second time: stopAccessingAll makes one stop per entry,
    // and starts and stops have to balance.
    if (activeResources_.count(directory) != 0)
        return true;

    const auto bookmarks = storedBookmarks();
    const auto entry = bookmarks.find(directory);
    if (entry == bookmarks.end()) {
        printLine("No stored bookmark for directory: " + urlText(directory));
        return false;
    }
    bookmarks::ResolvedBookmark resolved;
    try {
        resolved = bookmarks::resolveBookmark(entry->second);
    } catch (const bookmarks::BookmarkError& error) {
        printLine("Failed to resolve bookmark for directory " + urlText(directory) + ": " + error.what());
        return false;
    }
    if (resolved.isStale) {
        printLine("Bookmark is stale for directory: " + urlText(directory));
        // Dropping the stale entry makes later starts report a missing bookmark until
        // requestAccess has stored a new one.
        removeBookmark(directory);
        return false;
    }
    if (!bookmarks::startAccessing(resolved.url)) {
        printLine("Failed to start accessing security scoped resource for: " + urlText(directory));
        return false;
    }
    // Recorded only after the start succeeded, and with the resolved URL, because the stop must
    // name the same URL that was started.
    activeResources_.emplace(directory, SecurityScopedResource{resolved.url});
    return true;
}

void DirectoryPermissionManager::stopAccessingAll() {
    for (const auto& [directory, resource] : activeResources_)
        bookmarks::stopAccessing(resource.url);
    // With the map empty, a second call stops nothing twice and the next startAccessing begins
    // afresh.
    activeResources_.clear();
}
