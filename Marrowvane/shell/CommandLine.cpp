/*
 * Turns the words of a launch into one request and a list of URLs, and answers on the terminal the
 * requests that need no window. parse walks the arguments once: options settle the request, and
 * the rest go through urlText and are gathered in order. answerOnTerminal then prints and gives an
 * exit status, or gives none when there is something to open. answerInformationRequest runs both
 * steps early with a short-lived application object, and only for help and version.
 */
#include "Marrowvane/shell/CommandLine.h"

#include "Marrowvane/resources/Bundle.h"
#include "Marrowvane/resources/Translations.h"
#include "platform/foundation/FileURL.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <system_error>

namespace {

// D-Bus strings are UTF-8; a URL written in other bytes cannot be one.
bool isValidUTF8(const std::string& text) {
    // fromUtf8 replaces a malformed byte instead of failing, so only well-formed text survives the
    // way there and back. A lone byte FF becomes U+FFFD, which is written back as EF BF BD and no
    // longer matches.
    const QString decoded = QString::fromUtf8(text);
    return decoded.toUtf8() == QByteArray::fromStdString(text);
}

QString urlText(const std::string& argument, const std::filesystem::path& workingDirectory) {
    const std::filesystem::path path(argument);
    const std::filesystem::path absolute = path.is_absolute() ? path : workingDirectory / path;
    // "photo:1.jpg" is a file when one of that name is there, a URL otherwise.
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as absent, and
    // the argument then stays a URL.
    if (foundation::urlScheme(argument) && !std::filesystem::exists(absolute, error)) {
        return isValidUTF8(argument) ? QString::fromStdString(argument) : QString();
    }
    // Normalising is done on the text alone, without following symbolic links: "../b.jpg" in
    // "/home/a" gives "/home/b.jpg".
    return QString::fromStdString(foundation::absoluteURLString(absolute.lexically_normal()));
}

// The request an option makes, or none for an option that only changes how files open.
std::optional<CommandLine::Request> requestOfOption(const std::string& option) {
    if (option == "--help" || option == "-h") return CommandLine::Request::help;
    if (option == "--version" || option == "-v") return CommandLine::Request::version;
    if (option == "--services" || option == "--gapplication-service") return std::nullopt;
    return CommandLine::Request::unknownOption;
}

// "-x" is no option here and is taken as a file name. "--" itself matches, so parse has to test
// for it first.
bool isOption(const std::string& argument) {
    return argument.starts_with("--") || argument == "-h" || argument == "-v";
}

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(argument)) {
            if (argument == "--services") commandLine.isServicesRequest = true;
            const std::optional<Request> request = requestOfOption(argument);
            // The first request wins: "--version --help" prints the version, and an unknown option
            // after "-h" is ignored.
            if (request && commandLine.request == Request::open) {
                commandLine.request = *request;
                if (request == Request::unknownOption) commandLine.unknownOption = argument;
            }
        } else if (!argument.empty()) {
            const QString url = urlText(argument, workingDirectory);
            // Empty text means a URL that is not UTF-8; it is dropped and the other arguments
            // still open.
            if (!url.isEmpty()) commandLine.urls.append(url);
        }
    }
    return commandLine;
}

std::optional<int> CommandLine::answerOnTerminal() const {
    switch (request) {
    case Request::open:
        return std::nullopt;
    case Request::help:
        print(stdout, QCoreApplication::translate("CommandLine", "Usage: marrowvane [OPTION...] [FILE_OR_URL...]\n"
                                 "Converts and compresses images in batches.\n"
                                 "\n"
                                 "  --services     open the files as “Convert with Marrowvane” does\n"
                                 "  -h, --help     print this text and exit\n"
                                 "  -v, --version  print the version and exit\n"
                                 "  --             end of options: every later argument is a file\n"));
        return 0;
    case Request::version:
        print(stdout, QCoreApplication::translate("CommandLine", "%1 %2 (build %3)\n")
                          .arg(Bundle::bundleName(), Bundle::shortVersionString(), Bundle::version()));
        return 0;
    case Request::unknownOption:
        print(stderr, QCoreApplication::translate("CommandLine", "marrowvane: unknown option “%1” (marrowvane --help lists the options)\n")
                          .arg(QString::fromLocal8Bit(unknownOption.c_str())));
        return 2;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::answerInformationRequest(int argc, char* argv[]) {
    // With an empty working folder relative names stay relative. That does no harm, as only the
    // request is used here and the URLs are thrown away.
    const CommandLine commandLine = parse(std::vector<std::string>(argv + 1, argv + argc), {});
    if (commandLine.request != Request::help && commandLine.request != Request::version) return std::nullopt;
    // Made only after the check above, because Qt allows one application object at a time and a
    // launch that opens files still has to make its own. The translators need it, so it precedes
    // the printing.
    QCoreApplication application(argc, argv);
    Translations::install(application);
    return commandLine.answerOnTerminal();
}
