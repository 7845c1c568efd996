#pragma once

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QThreadPool>
#include <QVector2D>
#include <QVector4D>

#include <functional>
#include <optional>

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
    // The same for a shape filled with one colour: every pixel's incoming colour is
    // `fill`, and what `target` held before is never read.
    QFuture<void> renderColorEffect(QImage& target, const QRectF& viewRect, ColorFunction function, QVector4D fill);
    // The same, waiting for the result.
    void renderColorEffectNow(QImage& target, const QRectF& viewRect, ColorFunction function);

    // The layer effect over `layer`, into a new image of the layer's pixel size.
    QImage renderLayerEffect(const ShaderLayer& layer, LayerFunction function);

private:
    QFuture<void> render(QImage& target, const QRectF& viewRect, ColorFunction function, std::optional<QVector4D> fill);

    QThreadPool pool_;
};

} // namespace shaders
