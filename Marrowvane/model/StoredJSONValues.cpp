/*
 * Reads folder and byte settings out of JSON in two steps: the value must first be a string, then
 * its text must parse as a file URL or as Base64. A failure at either step is thrown as a
 * DecodingError, typeMismatch for the first and dataCorrupted for the second.
 */
#include "Marrowvane/model/StoredJSONValues.h"

#include "platform/foundation/FileURL.h"

#include <string>

namespace stored_json {
namespace {

using foundation::DecodingError;

const std::string& stringValue(const foundation::JSON& value) {
    if (!value.is_string())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            "Expected to decode String but found another value.");
    // Refers into the caller's JSON value, so it must not outlive it.
    return value.get_ref<const std::string&>();
}

} // namespace

std::filesystem::path folderURL(const foundation::JSON& value) {
    const auto path = foundation::pathFromURLString(stringValue(value));
    if (!path)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Invalid URL string.");
    return foundation::withoutTrailingSeparator(*path);
}

QByteArray base64Data(const foundation::JSON& value) {
    // Without the abort option Qt skips illegal characters and returns whatever is left, so
    // damaged text would pass as shorter data.
    const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(stringValue(value)),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    return *bytes;
}

} // namespace stored_json
