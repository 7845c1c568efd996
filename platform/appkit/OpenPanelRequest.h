#pragma once

#include "platform/uti/UTType.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <utility>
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

    // A panel for choosing exactly one folder; files are shown but cannot be chosen.
    static OpenPanelRequest oneFolder(QString message, QString prompt) {
        OpenPanelRequest request;
        request.message = std::move(message);
        request.prompt = std::move(prompt);
        request.canChooseFiles = false;
        request.canChooseDirectories = true;
        request.allowsMultipleSelection = false;
        return request;
    }

    bool operator==(const OpenPanelRequest&) const = default;
};

} // namespace appkit
