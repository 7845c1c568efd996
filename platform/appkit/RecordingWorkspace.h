#pragma once

#include "platform/appkit/Workspace.h"

namespace appkit {

// Keeps every request instead of passing it to the desktop.
class RecordingWorkspace : public Workspace {
public:
    bool open(const std::filesystem::path& url) override;
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& urls) override;

    const std::vector<std::filesystem::path>& openedURLs() const { return opened_; }
    const std::vector<std::vector<std::filesystem::path>>& revealedURLs() const { return revealed_; }

private:
    std::vector<std::filesystem::path> opened_;
    std::vector<std::vector<std::filesystem::path>> revealed_;
};

} // namespace appkit
