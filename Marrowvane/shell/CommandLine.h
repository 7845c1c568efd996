#pragma once

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a launch of `marrowvane` asks for. Every file argument becomes an absolute
// "file://" URL (relative to the launch's working folder, every byte of the name
// kept), so that the request means the same in the instance that carries it out;
// URL arguments are passed on as written.
//
//   marrowvane [FILE_OR_URL...]             open these (the desktop's open event)
//   marrowvane --services [URL...]          the "Convert with Marrowvane" entry of
//                                           file managers (the Services "openFile")
//   marrowvane --gapplication-service       started by D-Bus activation: open nothing
//                                           until asked
//   marrowvane -h | --help                  print the usage text
//   marrowvane -v | --version               print the version
// "--" ends the options, so a file named "--services" can still be opened. Any
// other "--" option is refused: the toolkit has taken its own out of the arguments
// before they are parsed.
struct CommandLine {
    enum class Request { open, help, version, unknownOption };

    Request request = Request::open;
    std::string unknownOption; // the first one met, for Request::unknownOption
    bool isServicesRequest = false;
    QStringList urls;

    static CommandLine parse(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);

    // Prints the answer to a request that the terminal alone answers (the usage text
    // or the version on standard output, an unknown option on standard error) and
    // returns the exit status, 0 or 2; none for a request to open.
    std::optional<int> answerOnTerminal() const;

    // The same for --help and --version before any application object exists, so
    // that they need no window system and never reach the session bus.
    static std::optional<int> answerInformationRequest(int argc, char* argv[]);
};
