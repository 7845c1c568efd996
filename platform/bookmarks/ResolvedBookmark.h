#pragma once

#include <filesystem>

namespace bookmarks {

// What a bookmark names today.
struct ResolvedBookmark {
    std::filesystem::path url;  // the folder's absolute path, as it was bookmarked
    // The path now names a different folder than the one bookmarked (it was replaced):
    // the bookmark still resolves but should be made again.
    bool isStale = false;
};

} // namespace bookmarks
