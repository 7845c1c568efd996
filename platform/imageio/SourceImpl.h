#pragma once

// The inside of an ImageSource, shared by the decoding pipeline and the destinations.
// Internal to the image service.

#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Metadata.h"
#include "platform/imageio/VipsSupport.h"

#include <QByteArray>

#include <cstdint>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace imageio {

struct ImageSource::Impl {
    // How the pixels are reached.
    enum class Input {
        source,  // a libvips source loader on the file ("jpegload_source")
        file,    // a libvips file loader ("magickload")
        buffer,  // a libvips buffer loader on `data` ("pngload_buffer")
        icns,    // decoded with libicns into `pixels`
    };
    Input input = Input::buffer;
    std::filesystem::path path;
    QByteArray data;          // the bytes of a source made from data (or a file read whole)
    std::string loader;       // libvips nickname of the loader
    std::string family;       // the loader's format: "jpeg", "png", "heif", "magick", "icns", ...
    std::string typeIdentifier;
    // Why the pixels cannot be decoded, found when the file was opened (a JPEG cut short
    // of its end): the decoder's own message.
    std::optional<std::string> damage;

    // The header of image 0.
    int width = 0;
    int height = 0;
    int pages = 1;
    int orientation = 1;
    int bands = 0;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsInterpretation interpretation = VIPS_INTERPRETATION_sRGB;
    bool hasAlpha = false;

    // An SVG's references to other pictures: their pixels, each at its own declared
    // size, and why they make the SVG refused (see SvgReferences.h).
    std::uint64_t referencedPixels = 0;
    std::optional<std::string> referenceRefusal;

    // ICNS pixels: RGBA, 8 bits, width x height.
    QByteArray pixels;

    // What the header says (size, orientation, depth, colour model, alpha, resolution,
    // profile), and the EXIF and XMP blocks libvips found in it.
    Properties headerProperties;
    QByteArray exifBlob;
    QByteArray xmpBlob;

    // The metadata, and the header's properties with its dictionaries, read on first
    // use: exiv2 parses the whole EXIF, which costs more than the header, and a list
    // of files or a thumbnail needs only the header.
    const detail::SourceMetadata& metadata() const;
    const Properties& properties() const;

    struct LoadParameters {
        int jpegShrink = 1;   // 1, 2, 4 or 8: libjpeg's shrink-on-load
        double scale = 1.0;   // webp, pdf and svg render at this scale
    };
    // A new, lazily decoded image 0 (sequential access; truncated or corrupt data
    // makes the pixel read fail). nullptr with `error` set on failure.
    detail::VipsImagePtr load(const LoadParameters& parameters, std::string& error) const;

private:
    void readMetadata() const;

    mutable std::once_flag metadataRead_;
    mutable std::shared_ptr<const detail::SourceMetadata> metadata_;
    mutable Properties properties_;
};

namespace detail {

// What the decoding pipeline delivers.
struct PipelineOptions {
    std::optional<double> maxPixelSize;  // longer edge at most this (never enlarged)
    int formatMaxEdge = 0;               // the output type's own limit; 0: none
    bool applyOrientation = true;
    bool keepAlpha = true;               // else flattened onto white
    bool keepSixteenBit = false;         // else 8 bits per sample
    bool keepProfile = false;            // else pixels converted to sRGB through the profile
    bool forceColour = false;            // grey becomes RGB
};

// Why image 0 of `source` is refused before decoding; none when it may be decoded.
std::optional<std::string> decodingRefusal(const ImageSource::Impl& source);

// Decodes image 0 of a source into upright pixels of the requested size, colour and
// depth. Fails (nullptr, `error` set) before decoding when the image declares more than
// kMaxPixelCount pixels or more than its bytes can hold. The result is lazy; its pixels
// are computed when written.
VipsImagePtr decodeImage(const ImageSource::Impl& source, const PipelineOptions& options, std::string& error);

// The output size for a source of width x height under a maximum pixel size.
std::pair<int, int> fittedSize(int width, int height, std::optional<double> maxPixelSize, int formatMaxEdge);

// Computes a lazy image into 8-bit RGBA pixels (premultiplied QImage).
std::optional<QImage> toQImage(VipsImage* image, std::string& error);

} // namespace detail
} // namespace imageio

namespace imageio::detail {
// Scales to exactly width x height (premultiplied when transparent).
bool resizeExactly(VipsImagePtr& image, int width, int height, std::string& error);
} // namespace imageio::detail
