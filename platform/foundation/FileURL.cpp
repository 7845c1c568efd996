/*
 * Converts between file system paths and file URLs, working on raw bytes so that names in any
 * encoding survive the round trip. Encoding escapes each byte outside a fixed set; decoding checks
 * the scheme and host first and then undoes the escapes. Input that does not name an absolute
 * local path gives none rather than an exception.
 */
#include "platform/foundation/FileURL.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace foundation {
namespace {

// '%' is left out so that a literal percent sign becomes "%25" and is not taken for an escape on
// the way back. '?' and '#' are left out because they would begin a query or a fragment.
bool isAllowedInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+':
    case ',': case '-': case '.': case '/': case ':': case ';': case '=': case '@':
    case '_': case '~':
        return true;
    default:
        return false;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The hosts a file URL may name for a file on this machine: none, "localhost", or
// the machine's own name, which some file managers write.
bool isThisMachine(std::string_view host) {
    if (host.empty() || equalsIgnoringCase(host, "localhost"))
        return true;
    // Zero-filled and passed one byte short, so the name stays terminated even if it is truncated.
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 && equalsIgnoringCase(host, name);
}

} // namespace

std::string absoluteURLString(const std::filesystem::path& path, std::optional<bool> isDirectory) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "file://";
    // Unsigned bytes keep c >> 4 within 0 to 15 as an index. A space (0x20) becomes "%20", and a
    // UTF-8 "é" becomes "%C3%A9".
    for (unsigned char c : path.native()) {
        if (isAllowedInPath(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 0x0F];
        }
    }
    // The disk is asked only when the caller did not say. With the error_code overload a missing
    // item counts as not a directory instead of throwing.
    if (!isDirectory) {
        std::error_code error;
        isDirectory = std::filesystem::is_directory(path, error);
    }
    if (*isDirectory && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

std::optional<std::filesystem::path> pathFromURLString(const std::string& text) {
    const std::optional<std::string> scheme = urlScheme(text);
    if (!scheme || !equalsIgnoringCase(*scheme, "file"))
        return std::nullopt;
    std::string_view rest = std::string_view(text).substr(scheme->size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isThisMachine(rest.substr(0, slash)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Both digits must exist and be hexadecimal: "%41" gives 4 * 16 + 1 = 65, 'A'. A malformed
        // escape such as "%zz" or a final "%4" is kept literally.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    if (decoded.empty() || decoded.front() != '/')
        return std::nullopt;
    return std::filesystem::path(decoded);
}

// Accepts a letter followed by scheme characters up to the first colon. "/tmp/a:b" fails at its
// first character, and "notes.txt" has no colon, so neither has a scheme.
std::optional<std::string> urlScheme(const std::string& text) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isSchemeCharacter = [&](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    if (text.empty() || !isLetter(text.front()))
        return std::nullopt;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':')
            return text.substr(0, i);
        if (!isSchemeCharacter(text[i]))
            return std::nullopt;
    }
    return std::nullopt;
}

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path) {
    std::string text = path.native();
    // Stopping at one character keeps the root "/" intact; "/a//" becomes "/a", and an empty path
    // stays empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return std::filesystem::path(text);
}

} // namespace foundation
