/*
 * Turns argv into a BenchOptions in one pass from left to right, then checks the result as a
 * whole. Malformed or out-of-range values are refused as they are met, while rules that involve
 * several options wait until the end, so the order of options on the command line does not matter.
 * Problems found on either path leave as a UsageError whose text names the option or path at
 * fault.
 */
#include "marrowvane-bench/BenchOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

using UsageError = BenchOptions::UsageError;

// from_chars stops at the first character it cannot use, so the end check is what refuses "12abc".
// Empty text, a leading "+" or space, and a value too large for Number are refused as well. The
// decimal separator does not depend on the locale.
template <class Number> Number parseNumber(std::string_view option, std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw UsageError(std::string(option) + ": not a number: " + std::string(text));
    return value;
}

// The spelling must match a case name exactly, including upper and lower case.
ResizeMode parseResizeMode(std::string_view text) {
    for (ResizeMode mode : resize_mode::allCases) {
        if (resize_mode::caseName(mode) == text)
            return mode;
    }
    throw UsageError("--resize-mode: expected original, maxWidth, maxHeight, maxLongEdge or maxShortEdge, not " +
                     std::string(text));
}

// Callers pass the condition that must hold, not the one that fails. That matters for "nan", which
// from_chars accepts for a double: every comparison with it is false, so it is refused.
void requireRange(bool inRange, std::string_view option, std::string_view range) {
    if (!inRange)
        throw UsageError(std::string(option) + ": must be " + std::string(range));
}

void validate(const BenchOptions& options) {
    // Listing the types needs neither inputs nor an output folder, so none of the checks below
    // apply.
    if (options.listTypes)
        return;
    if (options.sizePixels && options.sizePercent)
        throw UsageError("--size-pixels and --size-percent exclude each other");
    // Thumbnail runs write no files and can do without --out.
    if (options.outputDirectory.empty() && !options.thumbnailPoints)
        throw UsageError("--out DIR is required");
    if (options.inputs.empty())
        throw UsageError("no INPUT given");
    for (const auto& input : options.inputs) {
        // With the error_code form, a path that cannot be looked up is reported as missing instead
        // of raising a filesystem exception.
        std::error_code error;
        if (!std::filesystem::exists(input, error))
            throw UsageError("no such file or folder: " + input.string());
    }
}

} // namespace

BenchOptions BenchOptions::parse(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the next argument and moves i past it, so the loop resumes after the value. The
        // value is taken whatever it looks like: "--out --quality" names a folder called
        // "--quality". Call it at most once for each option.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw UsageError(std::string(argument) + " needs a value");
            return argv[++i];
        };
        if (argument == "--type") {
            options.typeIdentifier = std::string(value());
        } else if (argument == "--quality") {
            // A repeated option overwrites the earlier value, so the last one counts; inputs
            // accumulate instead.
            options.quality = parseNumber<double>(argument, value());
            requireRange(*options.quality >= 0 && *options.quality <= 1, argument, "from 0 to 1");
        } else if (argument == "--resize-mode") {
            options.resizeMode = parseResizeMode(value());
        } else if (argument == "--size-pixels") {
            options.sizePixels = parseNumber<qint64>(argument, value());
            requireRange(*options.sizePixels > 0, argument, "a positive number of pixels");
        } else if (argument == "--size-percent") {
            options.sizePercent = parseNumber<double>(argument, value());
            requireRange(*options.sizePercent > 0 && *options.sizePercent <= 100, argument, "above 0, at most 100");
        } else if (argument == "--keep-metadata") {
            options.keepMetadata = true;
        } else if (argument == "--threads") {
            options.threads = parseNumber<int>(argument, value());
            requireRange(*options.threads > 0, argument, "at least 1");
        } else if (argument == "--engine-only") {
            options.engineOnly = true;
        } else if (argument == "--list-types") {
            options.listTypes = true;
        } else if (argument == "--thumbnails") {
            options.thumbnailPoints = parseNumber<double>(argument, value());
            requireRange(*options.thumbnailPoints > 0, argument, "a positive number of points");
        } else if (argument == "--scale") {
            options.thumbnailScale = parseNumber<double>(argument, value());
            requireRange(options.thumbnailScale > 0, argument, "above 0");
        } else if (argument == "--timeline") {
            options.timelinePath = std::filesystem::path(value());
        } else if (argument == "--out") {
            // Resolved against the working directory at parse time, so a later change of directory
            // does not move the output.
            options.outputDirectory = std::filesystem::absolute(std::filesystem::path(value()));
        } else if (argument == "--") {
            // Everything after "--" is an input, even names that begin with dashes. The loop
            // shares i with the outer one, which therefore ends too.
            for (++i; i < argc; ++i)
                options.inputs.push_back(std::filesystem::absolute(std::filesystem::path(argv[i])));
        } else if (argument.starts_with("--")) {
            // Two dashes make an option; an argument such as "-x" falls through and is taken as an
            // input path.
            throw UsageError("unknown option " + std::string(argument));
        } else {
            options.inputs.push_back(std::filesystem::absolute(std::filesystem::path(argument)));
        }
    }
    validate(options);
    return options;
}

const char* BenchOptions::usage() {
    return "usage: marrowvane-bench [--type IDENTIFIER] [--quality Q]\n"
           "                        [--resize-mode original|maxWidth|maxHeight|maxLongEdge|maxShortEdge]\n"
           "                        [--size-pixels N | --size-percent P] [--keep-metadata] [--threads N]\n"
           "                        [--engine-only] [--timeline FILE] --out DIR INPUT...\n"
           "       marrowvane-bench --thumbnails POINTS [--scale S] [--threads N] [--timeline FILE] INPUT...\n"
           "       marrowvane-bench --list-types\n";
}
