#pragma once

#include "platform/appkit/Workspace.h"

namespace appkit {

// The workspace of a freedesktop.org desktop: items open through QDesktopServices;
// items are revealed through the file manager's org.freedesktop.FileManager1
// ShowItems call on the session bus, and where no file manager answers it their
// parent folders are opened instead.
class DesktopWorkspace : public Workspace {
public:
    bool open(const std::filesystem::path& url) override;
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& urls) override;
};

} // namespace appkit
