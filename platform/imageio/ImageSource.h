#pragma once

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace imageio {

// An opened image: a file or bytes whose header a loader has recognised. Opening reads
// the header only (no pixels). Immutable once made and safe to use from many threads;
// every call decodes afresh, so nothing decoded is kept alive between calls.
class ImageSource {
public:
    // nullptr when the file does not exist, cannot be read, or no loader recognises it.
    static std::shared_ptr<ImageSource> createWithURL(const std::filesystem::path& path);
    static std::shared_ptr<ImageSource> createWithData(const QByteArray& data);

    // Images in the source (pages, frames); at least 1.
    std::size_t count() const;

    // The properties of one image (see ImageProperties.h); none for an index out of range.
    std::optional<Properties> copyPropertiesAtIndex(std::size_t index) const;

    struct ThumbnailOptions {
        bool createFromImageAlways = false;
        bool shouldCacheImmediately = false;
        bool createWithTransform = false;  // apply the orientation: the result is upright
        std::optional<double> maxPixelSize;  // longer edge at most this; none: full size
    };
    // A decoded image (QImage::Format_RGBA8888_Premultiplied or Format_ARGB32_Premultiplied),
    // made with shrink-on-load so the full image is not decoded when it is large.
    // none when decoding fails (corrupt or truncated data, a size over the pixel limit).
    std::optional<QImage> createThumbnailAtIndex(std::size_t index, const ThumbnailOptions& options) const;

    // The full image, decoded, upright, in sRGB, premultiplied RGBA; none on failure.
    std::optional<QImage> createImageAtIndex(std::size_t index) const;

    // The identifier of the type the loader recognised ("public.jpeg", ...).
    const std::string& typeIdentifier() const;

    struct Impl;
    explicit ImageSource(std::unique_ptr<Impl> impl);
    ~ImageSource();
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace imageio
