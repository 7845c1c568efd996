/*
 * Opens encoded bytes and delivers their first image as RGBA pixels ready for the AVIF encoder.
 * rgbaPixels decodes, rounds both sides up to even, stretches the image into a new buffer and then
 * undoes the alpha premultiplication in place. A failure at any step gives nothing, and the buffer
 * is freed by its owner.
 */
#include "MarrowvaneKit/avif-encoder/AVIFSourceImage.h"

#include "MarrowvaneKit/avif-encoder/AVIFUnpremultiplyRGBA.h"

#include <QPainter>

#include <cstddef>
#include <limits>
#include <new>

namespace {

std::int32_t roundedUpToEven(std::int32_t length) {
    return length % 2 == 0 ? length : length + 1;
}

// The copy operation replaces every pixel of the canvas, so the new buffer needs no clearing.
bool drawStretched(const QImage& image, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    // Wraps the caller's buffer without copying, so painting writes straight into it. The format
    // is premultiplied, which is why rgbaPixels converts the result afterwards.
    QImage canvas(buffer, width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter;
    if (canvas.isNull() || !painter.begin(&canvas)) {
        return false;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), image);
    return painter.end();
}

} // namespace

std::optional<AVIFSourceImage> AVIFSourceImage::withData(const QByteArray& data) {
    std::shared_ptr<imageio::ImageSource> source = imageio::ImageSource::createWithData(data);
    if (!source) {
        return std::nullopt;
    }
    return AVIFSourceImage(std::move(source));
}

std::optional<QImage> AVIFSourceImage::decodedImage() const {
    return source_->createImageAtIndex(0);
}

std::unique_ptr<std::uint8_t[]> AVIFSourceImage::rgbaPixels(std::int32_t& width, std::int32_t& height) const {
    const std::optional<QImage> image = decodedImage();
    // The largest int32 value is odd, so rounding it up would overflow; refusing it also keeps the
    // 64-bit byte count below from wrapping.
    if (!image || image->isNull() || image->width() >= std::numeric_limits<std::int32_t>::max() ||
        image->height() >= std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    width = roundedUpToEven(image->width());
    height = roundedUpToEven(image->height());

    const std::uint64_t byteCount = static_cast<std::uint64_t>(width) * 4 * static_cast<std::uint64_t>(height);
    if (byteCount > std::numeric_limits<std::size_t>::max()) {
        return nullptr;
    }
    // nothrow turns a failed allocation into a null buffer, and so into the empty result, instead
    // of an exception.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(byteCount)]);
    if (!buffer || !drawStretched(*image, buffer.get(), width, height) ||
        !avifUnpremultiplyRGBA(buffer.get(), width, height)) {
        return nullptr;
    }
    return buffer;
}
