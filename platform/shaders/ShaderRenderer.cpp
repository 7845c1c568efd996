/*
 * Runs a colour function over every pixel of an image, on a thread pool of its own. The public
 * calls end in render(), which cuts the image into bands of rows and returns a future while the
 * bands write straight into the target's memory. The target must therefore stay alive and
 * untouched until that future finishes. Layer effects take the same path, with a transparent
 * target and a wait for the result.
 */
#include "platform/shaders/ShaderRenderer.h"

#include "platform/shaders/ShaderLayer.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace shaders {

namespace {

QRgb packed(const QVector4D& color) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
    auto channel = [](float value) { return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const int alpha = channel(color.w());
    // Premultiplied: no channel may exceed alpha.
    return qRgba(std::min(channel(color.x()), alpha), std::min(channel(color.y()), alpha),
                 std::min(channel(color.z()), alpha), alpha);
}

QVector4D unpacked(QRgb pixel) { return QVector4D(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)) / 255.0f; }

std::vector<std::pair<int, int>> bands(int height, int count) {
    std::vector<std::pair<int, int>> result;
    // Rounds up, so there are at most `count` bands: 10 rows in 4 give a step of 3 and a last band
    // of one row. No rows give no bands.
    const int step = std::max(1, (height + count - 1) / count);
    for (int top = 0; top < height; top += step)
        result.emplace_back(top, std::min(height, top + step));
    return result;
}

} // namespace

ShaderRenderer::ShaderRenderer(int threads) { pool_.setMaxThreadCount(std::max(1, threads)); }

ShaderRenderer::~ShaderRenderer() { pool_.waitForDone(); }

QFuture<void> ShaderRenderer::renderColorEffect(QImage& target, const QRectF& viewRect, ColorFunction function) {
    return render(target, viewRect, std::move(function), std::nullopt);
}

QFuture<void> ShaderRenderer::renderColorEffect(QImage& target, const QRectF& viewRect, ColorFunction function,
                                                QVector4D fill) {
    return render(target, viewRect, std::move(function), fill);
}

QFuture<void> ShaderRenderer::render(QImage& target, const QRectF& viewRect, ColorFunction function,
                                     std::optional<QVector4D> fill) {
    // The pixel loop reads and writes QRgb values, so a target in another format is replaced in
    // the caller's variable.
    if (target.format() != QImage::Format_ARGB32_Premultiplied)
        target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = target.width();
    const float scaleX = width > 0 ? static_cast<float>(viewRect.width() / width) : 1.0f;
    const float scaleY = target.height() > 0 ? static_cast<float>(viewRect.height() / target.height()) : 1.0f;
    const float originX = static_cast<float>(viewRect.x());
    const float originY = static_cast<float>(viewRect.y());
    // Several bands per thread keep every thread busy when bands differ in cost.
    // The functor keeps the bands alive for as long as the map walks them.
    const auto rows = std::make_shared<std::vector<std::pair<int, int>>>(bands(target.height(), pool_.maxThreadCount() * 4));
    // Taken once, before the bands start: bits() detaches a shared image, which must not happen
    // while several threads write.
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    return QtConcurrent::map(&pool_, rows->begin(), rows->end(), [=](const std::pair<int, int>& band) {
        (void)rows;
        for (int y = band.first; y < band.second; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            const float py = originY + (static_cast<float>(y) + 0.5f) * scaleY;
            for (int x = 0; x < width; ++x) {
                const QVector2D position(originX + (static_cast<float>(x) + 0.5f) * scaleX, py);
                // `function` runs on several threads at once, so state it shares needs its own
                // protection. With a fill, the old pixel is never read.
                line[x] = packed(function(position, fill ? *fill : unpacked(line[x])));
            }
        }
    });
}

void ShaderRenderer::renderColorEffectNow(QImage& target, const QRectF& viewRect, ColorFunction function) {
    renderColorEffect(target, viewRect, std::move(function)).waitForFinished();
}

QImage ShaderRenderer::renderLayerEffect(const ShaderLayer& layer, LayerFunction function) {
    QImage target(layer.image().size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(layer.image().devicePixelRatio());
    target.fill(Qt::transparent);
    const QSizeF size = layer.size();
    // The layer may be captured by reference because this call waits. With 2 pixels per point, the
    // first pixel's centre lies at 0.25 points, which sample() maps back to pixel 0.
    renderColorEffectNow(target, QRectF(QPointF(), size),
                         [&layer, function](QVector2D position, QVector4D) { return function(position, layer); });
    return target;
}

} // namespace shaders
