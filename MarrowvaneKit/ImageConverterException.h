#pragma once

#include "MarrowvaneKit/ImageConverterError.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown by the engine's conversions; what() is the error's fixed description, followed
// by the cause in parentheses where one is known ("Cannot finalize destination.
// (Premature end of JPEG file)"), so a printed failure says what was wrong. It is one
// line: a cause of several lines (libheif's run over a few) has them joined by "; ".
class ImageConverterException : public std::runtime_error {
public:
    explicit ImageConverterException(ImageConverterError error, const std::string& cause = {})
        : std::runtime_error(withCause(localizedDescription(error), oneLine(cause))), error_(error) {}

    ImageConverterError error() const { return error_; }

private:
    static std::string withCause(std::string_view description, const std::string& cause) {
        return std::string(description) + (cause.empty() ? "" : " (" + cause + ")");
    }

    static std::string oneLine(const std::string& text) {
        std::string joined;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos)
                continue;
            const auto last = line.find_last_not_of(" \t\r");
            joined += (joined.empty() ? "" : "; ") + line.substr(first, last - first + 1);
        }
        return joined;
    }

    ImageConverterError error_;
};
