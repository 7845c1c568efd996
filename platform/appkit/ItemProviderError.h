#pragma once

#include <stdexcept>
#include <string>

namespace appkit {

// A load of an item provider that failed; what() is the localized description.
class ItemProviderError : public std::runtime_error {
public:
    explicit ItemProviderError(const std::string& description) : std::runtime_error(description) {}
};

} // namespace appkit
