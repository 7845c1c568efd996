#include "Marrowvane/main-window/compare/ImagePyramid.h"

#include "platform/imageio/ImageSource.h"

#include <QPainter>
#include <QRectF>
#include <QtEndian>

#include <algorithm>
#include <new>

ImagePyramid::ImagePyramid(QImage image, bool withCopies) {
    if (image.isNull())
        return;
    levels_.push_back(std::move(image));
    if (!withCopies)
        return;
    isOpaque_ = isEveryPixelOpaque(levels_.front());
    // Qt's raster engine scales 32-bit (A)RGB pixels on its fast path; other formats are
    // converted pixel by pixel on every frame. An opaque image drawn as RGB32 is copied
    // rather than blended. Same depth: converted in place.
    levels_.front().convertTo(isOpaque_ ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    while (std::max(levels_.back().width(), levels_.back().height()) / 2 >= smallestEdge) {
        const QImage& larger = levels_.back();
        levels_.push_back(larger.scaled(std::max(1, larger.width() / 2), std::max(1, larger.height() / 2),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

std::shared_ptr<const ImagePyramid> ImagePyramid::withCopies() const {
    if (isNull())
        return std::make_shared<const ImagePyramid>(QImage());
    try {
        QImage image = levels_.front();
        image.detach(); // converted in place, while this pyramid may still be drawn
        return std::make_shared<const ImagePyramid>(std::move(image), true);
    } catch (const std::bad_alloc&) {
        // No room for the copies: the full image alone is drawn, only more slowly.
        return std::make_shared<const ImagePyramid>(levels_.front(), false);
    }
}

QSize ImagePyramid::size() const { return isNull() ? QSize() : levels_.front().size(); }

bool ImagePyramid::isEveryPixelOpaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return true;
    const QImage::Format format = image.format();
    if (image.depth() != 32 || (format != QImage::Format_RGBA8888_Premultiplied && format != QImage::Format_RGBA8888 &&
                                format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return false;
    // Alpha is the top byte of ARGB32 values and the last byte of RGBA8888 ones.
    const quint32 alpha = (format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_RGBA8888)
                              ? qToLittleEndian(quint32(0xff000000))
                              : quint32(0xff000000);
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 all = alpha;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if ((all & alpha) != alpha)
            return false;
    }
    return true;
}

const QImage& ImagePyramid::level(double deviceWidth) const {
    // Levels shrink from the front; take the last one still wide enough.
    auto chosen = levels_.begin();
    for (auto it = levels_.begin(); it != levels_.end() && it->width() >= deviceWidth; ++it)
        chosen = it;
    return *chosen;
}

void ImagePyramid::draw(QPainter& painter, const QRectF& target, bool smooth) const {
    if (isNull() || target.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& image = level(target.width() * ratio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(target, image, QRectF(image.rect()));
    painter.restore();
}

std::shared_ptr<const ImagePyramid> ImagePyramid::decode(const std::filesystem::path& url, int maxEdge) {
    try {
        const auto source = imageio::ImageSource::createWithURL(url);
        imageio::ImageSource::ThumbnailOptions options{true, true, true, double(maxEdge)};
        std::optional<QImage> image = source ? source->createThumbnailAtIndex(0, options) : std::nullopt;
        return std::make_shared<const ImagePyramid>(image ? std::move(*image) : QImage(), true);
    } catch (const std::bad_alloc&) {
        return std::make_shared<const ImagePyramid>(QImage(), false);
    }
}

std::shared_ptr<const ImagePyramid> ImagePyramid::decode(const QByteArray& data) {
    try {
        const auto source = imageio::ImageSource::createWithData(data);
        std::optional<QImage> image = source ? source->createImageAtIndex(0) : std::nullopt;
        return std::make_shared<const ImagePyramid>(image ? std::move(*image) : QImage(), true);
    } catch (const std::bad_alloc&) {
        return std::make_shared<const ImagePyramid>(QImage(), false);
    }
}
