/*
 * Writes the folder-to-bookmark table as one flat JSON array, each folder URL followed by its
 * bookmark in Base64, and reads it back. Reading checks the array's shape first, then decodes pair
 * by pair. Input that does not fit raises a DecodingError, either typeMismatch for a wrong JSON
 * type or dataCorrupted for a right type with bad content.
 */
#include "Marrowvane/BookmarkTable.h"

#include "platform/foundation/FileURL.h"

namespace {

using foundation::DecodingError;

const std::string& stringElement(const foundation::JSON& element) {
    if (!element.is_string())
        throw DecodingError(DecodingError::Kind::typeMismatch, "Expected to decode String but found another value.");
    // The reference points into the element and is valid only as long as that element is.
    return element.get_ref<const std::string&>();
}

std::filesystem::path decodeFolder(const foundation::JSON& element) {
    const auto path = foundation::pathFromURLString(stringElement(element));
    if (!path)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Invalid URL string.");
    // Keys carry no trailing separator, so both spellings of a folder meet in one entry.
    return foundation::withoutTrailingSeparator(*path);
}

QByteArray decodeBookmark(const foundation::JSON& element) {
    // Without the abort flag Qt skips invalid characters and returns damaged bytes instead of
    // failing.
    const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(stringElement(element)),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    return *bytes;
}

} // namespace

void to_json(foundation::JSON& json, const BookmarkTable& table) {
    json = foundation::JSON::array();
    for (const auto& [folder, bookmark] : table.entries) {
        json.push_back(foundation::absoluteURLString(folder, true));
        json.push_back(bookmark.toBase64().toStdString());
    }
}

void from_json(const foundation::JSON& json, BookmarkTable& table) {
    if (!json.is_array())
        throw DecodingError(DecodingError::Kind::typeMismatch, "Expected to decode Array but found another value.");
    if (json.size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Expected collection of key-value pairs; encountered odd-length array instead.");
    table.entries.clear();
    // Four elements give the pairs (0, 1) and (2, 3). If a folder occurs twice, the later bookmark
    // wins.
    for (std::size_t i = 0; i < json.size(); i += 2)
        table.entries[decodeFolder(json[i])] = decodeBookmark(json[i + 1]);
}
