#pragma once

#include <QStringList>

#include <filesystem>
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
// "--" ends the options, so a file named "--services" can still be opened.
struct CommandLine {
    bool isServicesRequest = false;
    QStringList urls;

    static CommandLine parse(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);
};
