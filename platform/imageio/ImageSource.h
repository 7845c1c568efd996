#pragma once

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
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
    // nullptr when the file does not exist, is not a regular file, cannot be read, or
    // is of no type in readableTypeIdentifiers(). The type is told from the content,
    // not the name.
    static std::shared_ptr<ImageSource> createWithURL(const std::filesystem::path& path);
    static std::shared_ptr<ImageSource> createWithData(const QByteArray& data);

    // Images in the source (pages, frames); at least 1. Only image 0 is ever decoded.
    std::size_t count() const;

    // The properties of one image (see ImageProperties.h); none for an index out of range.
    std::optional<Properties> copyPropertiesAtIndex(std::size_t index) const;
    // The same without the metadata dictionaries (EXIF, GPS, TIFF, IPTC, maker notes):
    // what the header says, without reading the metadata. For sizes of many files.
    std::optional<Properties> copyHeaderPropertiesAtIndex(std::size_t index) const;

    struct ThumbnailOptions {
        bool createFromImageAlways = false;
        bool shouldCacheImmediately = false;
        bool createWithTransform = false;  // apply the orientation: the result is upright
        std::optional<double> maxPixelSize;  // longer edge at most this; none: full size
    };
    // A decoded image in sRGB, QImage::Format_RGBA8888_Premultiplied, made with
    // shrink-on-load (libjpeg's DCT scaling; WebP, PDF and SVG render at the scale) so a
    // large photo is never decoded whole. Always from the image itself (never an embedded
    // thumbnail) and always decoded at once, whatever createFromImageAlways and
    // shouldCacheImmediately say. none when decoding fails (corrupt or truncated data,
    // more than kMaxPixelCount pixels).
    // `error`, when given, receives why there is none.
    std::optional<QImage> createThumbnailAtIndex(std::size_t index, const ThumbnailOptions& options,
                                                 std::string* error = nullptr) const;

    // The full image, decoded, upright, in sRGB, premultiplied RGBA; none on failure.
    std::optional<QImage> createImageAtIndex(std::size_t index) const;

    // Why image 0 is refused before decoding (too many pixels in all, or for the
    // file's size; an SVG referring to a picture that is refused; see ImageIO.h);
    // none when it may be decoded.
    std::optional<std::string> decodingRefusal() const;

    // The pixels a full decode of image 0 holds: its own, and for an SVG those of every
    // picture it refers to, each at its own declared size.
    std::uint64_t decodedPixelCount() const;

    // The identifier of the type the loader recognised ("public.jpeg", ...).
    const std::string& typeIdentifier() const;

    struct Impl;
    explicit ImageSource(std::unique_ptr<Impl> impl);
    ~ImageSource();
    const Impl& impl() const { return *impl_; }

private:
    std::optional<QImage> createThumbnail(std::size_t index, const ThumbnailOptions& options,
                                          std::string& error) const;

    std::unique_ptr<Impl> impl_;
};

} // namespace imageio
