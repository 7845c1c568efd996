#pragma once

#include "MarrowvaneKit/ImageFile.h"

#include <QDateTime>
#include <QtGlobal>

#include <filesystem>
#include <optional>

// An output path that already exists, found before a conversion run so the user can
// be asked about it. Size and date are what the file system reported, when it could.
struct FileConflict {
    ImageFile sourceFile;                     // the file whose output would replace it
    std::filesystem::path outputURL;          // the existing output path
    std::optional<qint64> existingFileSize;   // bytes
    std::optional<QDateTime> existingFileDate; // last modification
};
