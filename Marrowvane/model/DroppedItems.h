#pragma once

#include "platform/appkit/ItemProvider.h"

#include <filesystem>
#include <optional>
#include <vector>

class QMimeData;

// What the main window takes from a drag: items that are images or folders. File
// URLs come from any file manager; an image dragged out of a web browser arrives as
// image bytes (with a web address) and is saved as a file in the user's cache folder
// first, to be imported from there like a file loaded in place.
class DroppedItems {
public:
    // Whether the drag carries at least one image or folder; text and links to pages
    // do not count.
    static bool isAcceptable(const QMimeData& data);

    // The providers of the drag's images and folders, in order; a web image is saved
    // into `cacheFolder` and given as the saved file. Items of other kinds are left
    // out. Saving failures drop that image (with a printed line), nothing else.
    static std::vector<appkit::ItemProvider> providers(const QMimeData& data, const std::filesystem::path& cacheFolder);

    // Where dropped web images are kept: "Dropped Images" in the application's cache.
    static std::filesystem::path defaultCacheFolder();

    // A file name for saved image bytes: the last part of the web address without
    // anything that could leave the folder or hide the file, with the type's
    // extension; "Dropped Image" when the address gives none.
    static std::string savedFileName(const std::string& webAddress, const std::string& extension);

private:
    static std::optional<std::filesystem::path> saveWebImage(const QMimeData& data,
                                                             const std::filesystem::path& cacheFolder);
};
