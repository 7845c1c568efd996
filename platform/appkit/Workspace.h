#pragma once

#include <filesystem>
#include <vector>

namespace appkit {

// The desktop's file viewer and default applications.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Opens the item with its default application; a folder opens in the file viewer.
    // False when the desktop could not be asked.
    virtual bool open(const std::filesystem::path& url) = 0;

    // Shows the items selected in the file viewer (each in its parent folder).
    virtual void activateFileViewerSelecting(const std::vector<std::filesystem::path>& urls) = 0;
};

} // namespace appkit
