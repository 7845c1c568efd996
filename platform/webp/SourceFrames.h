#pragma once

#include "platform/webp/VipsImageRef.h"

#include <QByteArray>
#include <QSizeF>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webp {

// The frames of one source file, ready for the WebP encoder: upright, 8-bit RGBA,
// scaled to the output size. Opening reads only the header; each frame's pixels are
// decoded when asked for, so an animation never sits in memory whole.
class SourceFrames {
public:
    struct FreeWithGLib {
        void operator()(std::uint8_t* pixels) const { g_free(pixels); }
    };
    // width() × height() pixels of 4 bytes, rows without padding.
    using Pixels = std::unique_ptr<std::uint8_t[], FreeWithGLib>;

    // Nothing when the file cannot be read as an image; `failure`, when given, then
    // says why where more is known than that.
    static std::optional<SourceFrames> open(const std::filesystem::path& url, std::optional<QSizeF> maxPixelSize,
                                            std::string* failure = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return count_; }
    int delayMilliseconds(int index) const;
    // 0 repeats for ever.
    int loopCount() const { return loopCount_; }
    // The source's ICC profile when its pixels are kept in their RGB space; empty when
    // the pixels were converted to sRGB or the source has none.
    const QByteArray& iccProfile() const { return iccProfile_; }

    // Nothing when decoding fails (a truncated or corrupt file).
    Pixels rgbaPixels(int index) const;

private:
    SourceFrames() = default;

    // The bytes the frames decode from when they are not the file's own (a JPEG whose
    // missing end marker was restored); libvips reads them for as long as frames_ lives.
    std::shared_ptr<const QByteArray> restoredBytes_;
    std::shared_ptr<VipsImage> frames_; // all frames stacked vertically, RGBA, source size
    int sourceFrameHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    int count_ = 1;
    int loopCount_ = 0;
    std::vector<int> delays_;
    QByteArray iccProfile_;
};

} // namespace webp
