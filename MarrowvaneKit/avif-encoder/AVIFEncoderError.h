#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A failure of the AVIF bridge. what() is the message, which callers show as the
// error's localized description; domain and code are the same for every failure.
class AVIFEncoderError : public std::runtime_error {
public:
    static constexpr std::string_view domain = "AVIFEncoder";
    static constexpr int code = 500;

    explicit AVIFEncoderError(const std::string& message) : std::runtime_error(message) {}
};
