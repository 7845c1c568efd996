/*
 * Converts a destination to a JSON object whose single key names the case, and back, and compares
 * two destinations. Decoding picks the key first, then insists on an object beneath it, then reads
 * the fields. The result is assigned only once all of that has succeeded, so a throw leaves the
 * caller's destination as it was.
 */
#include "Marrowvane/model/OutputDestination.h"

#include "Marrowvane/model/StoredJSONValues.h"
#include "platform/foundation/FileURL.h"

namespace {

constexpr std::string_view sourceDirectoryKey = "sourceDirectory";
constexpr std::string_view customDirectoryKey = "customDirectory";

using foundation::DecodingError;

const foundation::JSON& requireObject(const foundation::JSON& json, std::string_view key) {
    const foundation::JSON& value = json.at(std::string(key));
    if (!value.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            "Expected to decode Dictionary but found another value.");
    return value;
}

} // namespace

bool OutputDestination::operator==(const OutputDestination& other) const {
    if (kind != other.kind)
        return false;
    // Two source-directory values are equal whatever their other fields hold.
    return kind == Kind::sourceDirectory || (url == other.url && bookmarkData == other.bookmarkData);
}

void to_json(foundation::JSON& json, const OutputDestination& destination) {
    json = foundation::JSON::object();
    if (destination.isSourceDirectory()) {
        // An empty object rather than null, because requireObject() rejects anything else when
        // this is read back.
        json[std::string(sourceDirectoryKey)] = foundation::JSON::object();
        return;
    }
    foundation::JSON custom = foundation::JSON::object();
    custom["url"] = foundation::absoluteURLString(destination.url, true);
    // Bookmark bytes can be arbitrary, while a JSON string must be valid text, hence Base64.
    custom["bookmarkData"] = destination.bookmarkData.toBase64().toStdString();
    json[std::string(customDirectoryKey)] = std::move(custom);
}

void from_json(const foundation::JSON& json, OutputDestination& destination) {
    const std::string key = foundation::decodeCaseKey(json, {sourceDirectoryKey, customDirectoryKey});
    const foundation::JSON& inner = requireObject(json, key);
    if (key == sourceDirectoryKey) {
        destination = OutputDestination::sourceDirectory();
        return;
    }
    destination = OutputDestination::customDirectory(
        stored_json::folderURL(foundation::requireKey(inner, "url")),
        stored_json::base64Data(foundation::requireKey(inner, "bookmarkData")));
}
