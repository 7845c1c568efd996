#pragma once

#include "platform/foundation/JSONCoding.h"

#include <QByteArray>

#include <filesystem>
#include <map>

// The folder grants kept in the user defaults: one bookmark per folder.
struct BookmarkTable {
    std::map<std::filesystem::path, QByteArray> entries;

    bool operator==(const BookmarkTable&) const = default;
};

// Stored form: a JSON array alternating keys and values, each folder as its absolute
// URL string ("file:///photos/") followed by its bookmark as Base64 text. Anything
// else (odd length, a key that is not a file URL, a value that is not Base64) throws
// foundation::DecodingError.
void to_json(foundation::JSON& json, const BookmarkTable& table);
void from_json(const foundation::JSON& json, BookmarkTable& table);
