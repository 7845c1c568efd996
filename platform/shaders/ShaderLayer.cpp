/*
 * Keeps a layer's image in one 32-bit format, which lets sample() read a scan line as QRgb values.
 */
#include "platform/shaders/ShaderLayer.h"

#include <cmath>

namespace shaders {

ShaderLayer::ShaderLayer(QImage image)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), ratio_(image_.devicePixelRatio()) {}

QSizeF ShaderLayer::size() const { return QSizeF(image_.size()) / ratio_; }

QVector4D ShaderLayer::sample(QVector2D position) const {
    // Floor rather than a bare cast, which would turn -0.5 into 0 and repeat the edge pixel
    // outside the layer.
    const int x = static_cast<int>(std::floor(position.x() * ratio_));
    const int y = static_cast<int>(std::floor(position.y() * ratio_));
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return {};
    const QRgb pixel = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
    return QVector4D(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)) / 255.0f;
}

} // namespace shaders
