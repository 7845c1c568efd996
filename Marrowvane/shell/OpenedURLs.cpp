/*
 * Turns strings from outside into file paths by two policies: an open event skips each string it
 * cannot use and keeps the rest, while a Services request is refused whole at the first string
 * that is not a URL.
 */
#include "Marrowvane/shell/OpenedURLs.h"

#include "platform/foundation/FileURL.h"

#include <QUrl>

#include <optional>
#include <string>

namespace {

std::optional<std::filesystem::path> importablePath(const std::string& text) {
    const std::optional<std::string> scheme = foundation::urlScheme(text);
    if (!scheme) {
        // Text without a scheme counts as a plain path: "/tmp/a.png" is kept, while "a.png" gives
        // nothing.
        const std::filesystem::path path(text);
        if (path.is_absolute()) return path;
        return std::nullopt;
    }
    return foundation::pathFromURLString(text);
}

bool isURL(const QString& text) {
    // QUrl alone would pass a bare "a.png" as a valid relative reference, so a scheme is asked for
    // too.
    return foundation::urlScheme(text.toStdString()) && QUrl(text, QUrl::StrictMode).isValid();
}

} // namespace

std::vector<std::filesystem::path> pathsOfOpenedURLs(const QStringList& urls) {
    std::vector<std::filesystem::path> paths;
    for (const QString& url : urls) {
        const std::string text = url.toStdString();
        if (foundation::urlScheme(text) == "marrowvane") continue;
        if (auto path = importablePath(text)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::optional<std::vector<std::filesystem::path>> pathsOfServicesURLs(const QStringList& urls) {
    if (urls.isEmpty()) return std::nullopt;
    for (const QString& url : urls) {
        if (!isURL(url)) return std::nullopt;
    }
    std::vector<std::filesystem::path> paths;
    for (const QString& url : urls) {
        if (auto path = foundation::pathFromURLString(url.toStdString())) paths.push_back(std::move(*path));
    }
    return paths;
}
