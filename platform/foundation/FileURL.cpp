#include "platform/foundation/FileURL.h"

#include <system_error>

namespace foundation {
namespace {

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

} // namespace

std::string absoluteURLString(const std::filesystem::path& path, std::optional<bool> isDirectory) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (unsigned char c : path.native()) {
        if (isAllowedInPath(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 0x0F];
        }
    }
    if (!isDirectory) {
        std::error_code error;
        isDirectory = std::filesystem::is_directory(path, error);
    }
    if (*isDirectory && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

std::optional<std::filesystem::path> pathFromURLString(const std::string& text) {
    static constexpr std::string_view scheme = "file://";
    if (text.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = scheme.size(); i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    if (decoded.empty() || decoded.front() != '/')
        return std::nullopt;
    return std::filesystem::path(decoded);
}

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
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return std::filesystem::path(text);
}

} // namespace foundation
