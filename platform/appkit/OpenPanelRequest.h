#pragma once

#include "platform/uti/UTType.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace appkit {

// Everything a caller sets on one open panel (files or folders to choose).
struct OpenPanelRequest {
    QString message;  // shown above the file list; may span lines
    QString prompt;   // the confirming button's text
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    std::optional<std::filesystem::path> directoryURL;  // the folder the panel opens at
    // Files shown for choosing; empty shows every file. Folders are always shown.
    std::vector<uti::UTType> allowedContentTypes;

    bool operator==(const OpenPanelRequest&) const = default;
};

} // namespace appkit
