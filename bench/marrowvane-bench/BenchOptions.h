#pragma once

#include "MarrowvaneKit/ResizeMode.h"

#include <QtGlobal>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command line of marrowvane-bench. Every setting left out keeps the
// application's own default, so a bare run converts as a fresh install would.
struct BenchOptions {
    std::optional<std::string> typeIdentifier;
    std::optional<double> quality;
    std::optional<ResizeMode> resizeMode;
    std::optional<qint64> sizePixels;
    std::optional<double> sizePercent; // 0 < P <= 100
    bool keepMetadata = false;
    std::optional<int> threads;
    bool engineOnly = false;
    std::optional<double> thumbnailPoints; // --thumbnails N: thumbnails of N x N points
    double thumbnailScale = 2;           // --scale S, with --thumbnails
    bool listTypes = false;
    std::filesystem::path outputDirectory;
    std::optional<std::filesystem::path> timelinePath; // --timeline FILE
    std::vector<std::filesystem::path> inputs;

    // A command line that cannot be run; what() says why.
    struct UsageError : std::invalid_argument {
        using std::invalid_argument::invalid_argument;
    };

    // Reads argv as bytes, so file names that are not valid UTF-8 reach the
    // engine unchanged. Throws UsageError.
    static BenchOptions parse(int argc, char** argv);

    static const char* usage();
};
