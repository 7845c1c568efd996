#include "Marrowvane/shell/CommandLine.h"

#include "platform/foundation/FileURL.h"

#include <QString>

#include <system_error>

namespace {

// D-Bus strings are UTF-8; a URL written in other bytes cannot be one.
bool isValidUTF8(const std::string& text) {
    const QString decoded = QString::fromUtf8(text);
    return decoded.toUtf8() == QByteArray::fromStdString(text);
}

QString urlText(const std::string& argument, const std::filesystem::path& workingDirectory) {
    const std::filesystem::path path(argument);
    const std::filesystem::path absolute = path.is_absolute() ? path : workingDirectory / path;
    // "photo:1.jpg" is a file when one of that name is there, a URL otherwise.
    std::error_code error;
    if (foundation::urlScheme(argument) && !std::filesystem::exists(absolute, error)) {
        return isValidUTF8(argument) ? QString::fromStdString(argument) : QString();
    }
    return QString::fromStdString(foundation::absoluteURLString(absolute.lexically_normal()));
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--services") {
            commandLine.isServicesRequest = true;
        } else if (!optionsEnded && argument.starts_with("--")) {
            continue; // --gapplication-service and options of the toolkit: no file
        } else if (!argument.empty()) {
            const QString url = urlText(argument, workingDirectory);
            if (!url.isEmpty()) commandLine.urls.append(url);
        }
    }
    return commandLine;
}
