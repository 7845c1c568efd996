/*
 * Converts folder bookmarks to and from a flat JSON array, checking the array's shape before the
 * table is changed.
 */
#include "Marrowvane/model/BookmarkTable.h"

#include "Marrowvane/model/StoredJSONValues.h"
#include "platform/foundation/FileURL.h"

void to_json(foundation::JSON& json, const BookmarkTable& table) {
    json = foundation::JSON::array();
    // The map iterates in path order, so equal tables give the same array.
    for (const auto& [folder, bookmark] : table.entries) {
        json.push_back(foundation::absoluteURLString(folder, true));
        json.push_back(bookmark.toBase64().toStdString());
    }
}

void from_json(const foundation::JSON& json, BookmarkTable& table) {
    using foundation::DecodingError;
    if (!json.is_array())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            "Expected to decode Array but found another value.");
    // An even length keeps the i + 1 below in range: four elements make two pairs, three are
    // refused.
    if (json.size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            "Expected collection of key-value pairs; encountered odd-length array instead.");
    table.entries.clear();
    // A folder listed twice keeps its last bookmark.
    for (std::size_t i = 0; i < json.size(); i += 2)
        table.entries[stored_json::folderURL(json[i])] = stored_json::base64Data(json[i + 1]);
}
