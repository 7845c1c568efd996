#pragma once

#include <filesystem>
#include <optional>
#include <string>

// File URLs are held as absolute std::filesystem::path values throughout the code:
// a path keeps every byte of a file name, including names that are not valid UTF-8.
// These helpers give the textual "file://" form where a URL is printed or stored.
namespace foundation {

// "file://" followed by the percent-encoded path. A folder's text ends in "/",
// as folder URLs do; pass isDirectory when known, otherwise the disk is asked.
std::string absoluteURLString(const std::filesystem::path& path, std::optional<bool> isDirectory = std::nullopt);

// The path of a file URL text, or none when the text is not the URL of a local file.
// The one reader of file URLs: it takes the forms RFC 8089 allows for a local file,
// "file:///p", "file://localhost/p", "file://<this machine>/p" and "file:/p", with the
// scheme in any case; a file on another host gives none.
std::optional<std::filesystem::path> pathFromURLString(const std::string& text);

// The scheme of a URL text ("file" for "file:///a"), as written; none when the text
// does not start with a scheme and a colon (a plain path).
std::optional<std::string> urlScheme(const std::string& text);

// The path without a trailing separator ("/a/b/" -> "/a/b"), root kept as "/".
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

} // namespace foundation
