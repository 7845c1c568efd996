/*
 * Decides which folder each converted file is written to, and stores the chosen destination
 * together with its bookmark. Outputs go next to their source or into one chosen folder, where the
 * part of the source path below the listed files' common folder can be recreated. That common
 * folder is worked out from the file list when first needed and then cached. A chosen folder comes
 * from the open panel, from a drop, or from a bookmark left under an older defaults key.
 */
#include "Marrowvane/model/ViewModel.h"

#include "Marrowvane/model/DirectoryPermissionManager.h"
#include "Marrowvane/model/PrintLine.h"
#include "platform/appkit/OpenPanelPresenter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/FileURL.h"

#include <QByteArray>
#include <QVariant>

#include <system_error>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Written by earlier releases: the bookmark bytes of the chosen output folder.
const QString legacyOutputDirectoryKey = QStringLiteral("outputDirectory");

fs::path folderOf(const ImageFile& file) { return foundation::withoutTrailingSeparator(file.url.parent_path()); }

// An absolute path yields its root as the first component: /p/ab becomes "/", "p", "ab". A
// trailing separator is removed first, as iterating over it would add an empty last component.
std::vector<std::string> componentsOf(const fs::path& folder) {
    std::vector<std::string> components;
    for (const fs::path& component : foundation::withoutTrailingSeparator(folder))
        components.push_back(component.native());
    return components;
}

// `folder` below `ancestor`, component by component; none when it is not below it.
std::optional<fs::path> relativePathBelow(const fs::path& folder, const fs::path& ancestor) {
    const std::vector<std::string> folderComponents = componentsOf(folder);
    const std::vector<std::string> ancestorComponents = componentsOf(ancestor);
    // The size test has to come first: this form of std::equal reads as many folder components as
    // the ancestor has.
    if (ancestorComponents.size() > folderComponents.size() ||
        !std::equal(ancestorComponents.begin(), ancestorComponents.end(), folderComponents.begin()))
        return std::nullopt;
    // With /p as ancestor, /p/a/x gives a/x. The ancestor itself gives an empty path, which is
    // distinct from none.
    fs::path relative;
    for (std::size_t i = ancestorComponents.size(); i < folderComponents.size(); ++i)
        relative /= folderComponents[i];
    return relative;
}

bool isFolder(const fs::path& url) {
    std::error_code error;
    return fs::is_directory(url, error); // false also when it cannot be read
}

} // namespace

std::filesystem::path ViewModel::outputDirectory(const ImageFile& file) const {
    const OutputDestination destination = outputDestination();
    if (destination.isSourceDirectory())
        return file.url.parent_path();
    const fs::path& chosenFolder = destination.url;
    if (!shouldPreserveFolderStructure())
        return chosenFolder;
    const std::optional<fs::path> common = commonSourceDirectory();
    if (!common)
        return chosenFolder;
    // Whole components, so /p/abc is not taken to lie below /p/ab; the common folder
    // of the listed files can be such a text prefix for a file no longer listed.
    const std::optional<fs::path> relative = relativePathBelow(folderOf(file), *common);
    // Appending an empty path would leave a trailing separator, so the result would no longer
    // compare equal to the plain folder.
    if (!relative || relative->empty())
        return chosenFolder;
    // With /p common and /out chosen, /p/a/1.png goes to /out/a.
    return chosenFolder / *relative;
}

std::optional<std::filesystem::path> ViewModel::commonSourceDirectory() const {
    // Asked once per file by the conflict scan and the run; the list changes far
    // less often than that.
    if (!commonSourceDirectoryCache_)
        commonSourceDirectoryCache_ = computeCommonSourceDirectory();
    // The cache is an optional inside an optional: the outer one tells whether the folder was
    // computed, the inner one whether there is any. A cached value holds only while files_ stays
    // the same.
    return *commonSourceDirectoryCache_;
}

std::optional<std::filesystem::path> ViewModel::computeCommonSourceDirectory() const {
    if (files_.empty())
        return std::nullopt;
    if (files_.size() == 1)
        return files_.front().url.parent_path();

    std::vector<std::string> common = componentsOf(folderOf(files_.front()));
    for (std::size_t i = 1; i < files_.size() && !common.empty(); ++i) {
        const std::vector<std::string> components = componentsOf(folderOf(files_[i]));
        // The four-iterator form stops at the shorter path, so a folder lying above the others is
        // handled too. /p/a/x and /p/a/y/z leave "/", "p", "a".
        const auto mismatch = std::mismatch(common.begin(), common.end(), components.begin(), components.end());
        common.erase(mismatch.first, common.end());
    }
    if (common.empty())
        return std::nullopt;
    fs::path folder("/");
    // Starts at 1 because the root is already in place. Files that share nothing but the root
    // therefore get "/", not none.
    for (std::size_t i = 1; i < common.size(); ++i)
        folder /= common[i];
    return folder;
}

std::set<std::filesystem::path> ViewModel::outputDirectories() const {
    std::set<fs::path> folders;
    for (const ImageFile& file : files_)
        folders.insert(outputDirectory(file));
    return folders;
}

// Returns true only once a new destination is stored. The conversion start relies on this: it
// starts over after true and gives up after a cancelled panel or a failed bookmark.
bool ViewModel::chooseOutputDirectory() {
    appkit::OpenPanelRequest request = appkit::OpenPanelRequest::oneFolder(
        tr("Choose where to save the converted images"),
        //: Prompt of select output directory open panel
        tr("Select"));
    request.canCreateDirectories = true;

    const auto chosen = openPanelPresenter().runModal(request);
    if (!chosen || chosen->empty())
        return false;
    const fs::path& folder = chosen->front();
    try {
        // The bookmark is created before the setter runs, so a throw leaves the previous
        // destination untouched.
        setOutputDestination(OutputDestination::customDirectory(folder, bookmarks::createBookmark(folder)));
    } catch (const bookmarks::BookmarkError& error) {
        printLine(std::string("Failed to create bookmark for custom directory: ") + error.what());
        return false;
    }
    return true;
}

void ViewModel::useSourceDirectory() {
    // Must precede the access request, since outputDirectories() reads this setting. A refusal is
    // only printed and the setting stays.
    setOutputDestination(OutputDestination::sourceDirectory());
    if (files_.empty())
        return;
    if (!directoryPermissionManager_->requestAccess(outputDirectories()))
        printLine("User denied permissions for source directories");
}

bool ViewModel::acceptDroppedOutputFolder(const std::vector<std::filesystem::path>& urls) {
    // Only the first folder among the dropped items counts; plain files and further folders are
    // ignored.
    const auto folder = std::find_if(urls.begin(), urls.end(), isFolder);
    if (folder == urls.end())
        return false;
    // A folder the run could never write into is refused at the drop, not at Start.
    if (::access(folder->c_str(), W_OK | X_OK) != 0) {
        printLine(std::string("Failed to create bookmark for dragged directory: ") + std::strerror(errno));
        return false;
    }
    try {
        setOutputDestination(OutputDestination::customDirectory(*folder, bookmarks::createBookmark(*folder)));
    } catch (const bookmarks::BookmarkError& error) {
        printLine(std::string("Failed to create bookmark for dragged directory: ") + error.what());
        return false;
    }
    return true;
}

void ViewModel::migrateLegacyOutputDirectory() {
    defaults::UserDefaults& store = defaults::UserDefaults::standard();
    const QVariant stored = store.objectForKey(legacyOutputDirectoryKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return;
    const QByteArray bookmarkData = stored.toByteArray();
    try {
        const bookmarks::ResolvedBookmark resolved = bookmarks::resolveBookmark(bookmarkData);
        if (!resolved.isStale) {
            // Keeps the old bookmark bytes as they are and replaces whatever destination was set
            // before.
            setOutputDestination(OutputDestination::customDirectory(resolved.url, bookmarkData));
            printLine("Migrated old bookmark to new output destination system");
        }
    } catch (const bookmarks::BookmarkError& error) {
        printLine(std::string("Failed to resolve bookmark during migration: ") + error.what());
    }
    // Reached after a stale or unresolvable bookmark as well, so each old value is tried once and
    // not again at every launch.
    store.removeObjectForKey(legacyOutputDirectoryKey);
}

void ViewModel::prepareWindow() { migrateLegacyOutputDirectory(); }
