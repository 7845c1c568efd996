#pragma once

#include <filesystem>

// Hashes file URLs for the unordered containers of the model (std::hash<path> is
// not in every standard library this builds with).
struct PathHash {
    std::size_t operator()(const std::filesystem::path& path) const noexcept {
        return std::filesystem::hash_value(path);
    }
};
