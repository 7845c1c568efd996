#pragma once

#include "platform/foundation/JSONCoding.h"

#include <QByteArray>

#include <filesystem>

// Where converted images go: beside each source file, or into one folder the user
// chose, kept with a bookmark of that folder so it can be reached again later.
struct OutputDestination {
    enum class Kind { sourceDirectory, customDirectory };

    Kind kind = Kind::sourceDirectory;
    // Set for customDirectory only.
    std::filesystem::path url;
    QByteArray bookmarkData;

    static OutputDestination sourceDirectory() { return {}; }
    static OutputDestination customDirectory(std::filesystem::path url, QByteArray bookmarkData) {
        return {Kind::customDirectory, std::move(url), std::move(bookmarkData)};
    }

    bool isSourceDirectory() const { return kind == Kind::sourceDirectory; }

    // Custom destinations are equal only with equal URLs and byte-equal bookmarks.
    bool operator==(const OutputDestination& other) const;
};

// Stored form: {"sourceDirectory":{}} or
// {"customDirectory":{"url":"file:\/\/\/folder\/","bookmarkData":"<Base64>"}}.
// Decoding follows the one-key rule of persisted enumerations (keys naming no case
// are ignored) and throws foundation::DecodingError.
void to_json(foundation::JSON& json, const OutputDestination& destination);
void from_json(const foundation::JSON& json, OutputDestination& destination);
