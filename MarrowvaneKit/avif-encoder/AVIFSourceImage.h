#pragma once

#include "platform/imageio/ImageSource.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>

// An encoded image (the engine hands over PNG bytes) opened for the AVIF encoder,
// which needs its pixels as one straight-alpha RGBA buffer of even width and height.
class AVIFSourceImage {
public:
    // Nothing when the bytes are not an image the image service can open.
    static std::optional<AVIFSourceImage> withData(const QByteArray& data);

    // The decoded pixels: upright, sRGB, premultiplied RGBA. Nothing when decoding fails.
    std::optional<QImage> decodedImage() const;

    // A new buffer of width × height pixels, 4 bytes each (red, green, blue, alpha not
    // premultiplied), rows without padding. An odd side is rounded up to the next even
    // number and the image is stretched over the extra pixel, as 4:2:0 chroma needs.
    // Writes the buffer's size to `width` and `height`. Nothing when decoding, drawing
    // or the allocation fails.
    std::unique_ptr<std::uint8_t[]> rgbaPixels(std::int32_t& width, std::int32_t& height) const;

private:
    explicit AVIFSourceImage(std::shared_ptr<imageio::ImageSource> source) : source_(std::move(source)) {}

    std::shared_ptr<imageio::ImageSource> source_;
};
