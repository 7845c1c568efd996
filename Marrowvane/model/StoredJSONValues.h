#pragma once

#include "platform/foundation/JSONCoding.h"

#include <QByteArray>

#include <filesystem>

// The values that the stored forms of the settings share: a folder as its absolute
// file URL string and bytes as Base64 text. Each reader throws
// foundation::DecodingError for a value of another form.
namespace stored_json {

// A folder URL string ("file:///photos/"), as a path without a trailing separator.
std::filesystem::path folderURL(const foundation::JSON& value);

// Base64 text, as the bytes it encodes.
QByteArray base64Data(const foundation::JSON& value);

} // namespace stored_json
