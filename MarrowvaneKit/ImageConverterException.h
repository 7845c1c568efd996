#pragma once

#include "MarrowvaneKit/ImageConverterError.h"

#include <stdexcept>
#include <string>

// Thrown by the engine's conversions; what() is the error's fixed description.
class ImageConverterException : public std::runtime_error {
public:
    explicit ImageConverterException(ImageConverterError error)
        : std::runtime_error(std::string(localizedDescription(error))), error_(error) {}

    ImageConverterError error() const { return error_; }

private:
    ImageConverterError error_;
};
