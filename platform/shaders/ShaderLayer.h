#pragma once

#include <QImage>
#include <QVector2D>
#include <QVector4D>

namespace shaders {

// The rendered content a layer effect reads from: sample() gives the premultiplied
// colour at a position in the layer's coordinates (points; the image may have more
// pixels per point), transparent outside.
class ShaderLayer {
public:
    explicit ShaderLayer(QImage image);

    QVector4D sample(QVector2D position) const;
    QSizeF size() const;
    const QImage& image() const { return image_; }

private:
    QImage image_;
    qreal ratio_;
};

} // namespace shaders
