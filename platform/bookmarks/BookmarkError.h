#pragma once

#include <stdexcept>
#include <string>

namespace bookmarks {

// A bookmark that cannot be made or resolved; what() is the description printed for it.
class BookmarkError : public std::runtime_error {
public:
    explicit BookmarkError(const std::string& description) : std::runtime_error(description) {}
};

} // namespace bookmarks
