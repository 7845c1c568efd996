#pragma once

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QThreadPool>
#include <QVector2D>
#include <QVector4D>

#include <functional>

namespace shaders {

class ShaderLayer;

// Runs a per-pixel function over an image on a few threads of its own, band by band.
// The image may have fewer pixels than the view it stands for (reduced resolution);
// each pixel is asked for at the view position of its centre. The renderer waits for
// its work in its destructor.
class ShaderRenderer {
public:
    using ColorFunction = std::function<QVector4D(QVector2D position, QVector4D color)>;
    using LayerFunction = std::function<QVector4D(QVector2D position, const ShaderLayer& layer)>;

    explicit ShaderRenderer(int threads = 4);
    ~ShaderRenderer();

    // Fills `target` (premultiplied ARGB) with the colour effect over `viewRect`,
    // each pixel's incoming colour being its current one. Returns at once; the
    // future finishes when every band is done. `target` must stay alive until then.
    QFuture<void> renderColorEffect(QImage& target, const QRectF& viewRect, ColorFunction function);
    // The same, waiting for the result.
    void renderColorEffectNow(QImage& target, const QRectF& viewRect, ColorFunction function);

    // The layer effect over `layer`, into a new image of the layer's pixel size.
    QImage renderLayerEffect(const ShaderLayer& layer, LayerFunction function);

private:
    QThreadPool pool_;
};

} // namespace shaders
