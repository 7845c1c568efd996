#pragma once

#include "MarrowvaneKit/ImageConverterError.h"

#include <stdexcept>
#include <string>

// Thrown by the engine's conversions; what() is the error's fixed description, followed
// by the cause in parentheses where one is known ("Cannot finalize destination.
// (VipsJpeg: Premature end of input file)"), so a printed failure says what was wrong.
class ImageConverterException : public std::runtime_error {
public:
    explicit ImageConverterException(ImageConverterError error, const std::string& cause = {})
        : std::runtime_error(std::string(localizedDescription(error)) + (cause.empty() ? "" : " (" + cause + ")")),
          error_(error) {}

    ImageConverterError error() const { return error_; }

private:
    ImageConverterError error_;
};
