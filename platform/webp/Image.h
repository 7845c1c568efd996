#pragma once

#include <filesystem>
#include <utility>

namespace webp {

// An image object that only references its file: nothing is read until a coder
// encodes it, and the coder reads every frame the file holds.
class Image {
public:
    explicit Image(std::filesystem::path url) : url_(std::move(url)) {}

    const std::filesystem::path& url() const { return url_; }

private:
    std::filesystem::path url_;
};

} // namespace webp
