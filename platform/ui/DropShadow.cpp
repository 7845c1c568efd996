/*
 * Renders a shape's shadow by filling the shape into a temporary transparent image, blurring that
 * image and drawing it at the offset. The image is sized in device pixels, so the blur width is
 * scaled by the same ratio. The blur runs once along rows and once along columns, which gives the
 * same result as a square kernel for far fewer samples.
 */
#include "platform/ui/DropShadow.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

DropShadow::DropShadow(QColor color, qreal radius, QPointF offset)
    : color_(color), radius_(std::max<qreal>(radius, 0)), offset_(offset) {}

// The larger offset counts for every side: radius 8 with offset (0, 4) gives 12 + 4 = 16.
qreal DropShadow::extent() const { return std::ceil(radius_ * 1.5) + std::max(std::abs(offset_.x()), std::abs(offset_.y())); }

void DropShadow::paint(QPainter& painter, const QPainterPath& shape) const {
    // A zero sigma would divide by zero in the kernel, so the unblurred case is drawn directly.
    if (radius_ == 0) {
        painter.fillPath(shape.translated(offset_), color_);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The blur's sigma is half the radius and its kernel reaches three sigmas, hence 1.5 radii of
    // room. For radius 8 that is 12 points, which at ratio 2 matches sigma 8 and a reach of 24
    // pixels.
    const qreal margin = std::ceil(radius_ * 1.5);
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.translate(-area.topLeft());
        shadow.fillPath(shape, color_);
    }
    blurAlpha(image, radius_ / 2 * ratio);
    painter.drawImage(area.topLeft() + offset_, image);
}

// Separable Gaussian over every channel of a premultiplied image (the colour is one,
// so blurring premultiplied values keeps it).
void DropShadow::blurAlpha(QImage& image, qreal sigma) {
    const int reach = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * reach + 1);
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel[i + reach] = std::exp(-float(i * i) / float(2 * sigma * sigma));
        sum += kernel[i + reach];
    }
    // Weights that add up to 1 keep evenly filled areas at their original strength.
    for (float& weight : kernel)
        weight /= sum;

    const int width = image.width(), height = image.height();
    std::vector<float> buffer(std::size_t(width) * height * 4);
    auto pass = [&](bool horizontal) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float channels[4] = {0, 0, 0, 0};
                for (int k = -reach; k <= reach; ++k) {
                    const int sx = horizontal ? x + k : x, sy = horizontal ? y : y + k;
                    // Samples beyond the edge count as transparent, and the weights are not
                    // rescaled for them.
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
                    const float weight = kernel[k + reach];
                    channels[0] += weight * qRed(pixel);
                    channels[1] += weight * qGreen(pixel);
                    channels[2] += weight * qBlue(pixel);
                    channels[3] += weight * qAlpha(pixel);
                }
                std::copy(channels, channels + 4, buffer.begin() + (std::size_t(y) * width + x) * 4);
            }
        }
        // Results go back only after the whole pass, because neighbouring pixels still need the
        // unblurred values; the second pass then reads what the first one wrote.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const float* c = &buffer[(std::size_t(y) * width + x) * 4];
                line[x] = qRgba(int(c[0] + 0.5f), int(c[1] + 0.5f), int(c[2] + 0.5f), int(c[3] + 0.5f));
            }
        }
    };
    pass(true);
    pass(false);
}

} // namespace ui
