/*
 * Averages a layer over square blocks: all positions within one block share its origin and sample
 * points, so they get the same colour.
 */
#include "platform/shaders/Pixellate.h"

#include <algorithm>
#include <cmath>

namespace shaders {
namespace {

// Samples per block side; larger blocks are averaged over this many evenly spaced points.
constexpr int maxSamplesPerSide = 6;

} // namespace

float pixellateBlockSize(float amount) { return std::round(1.0f + 2.0f * std::max(0.0f, amount)); }

QVector4D pixellate(QVector2D position, const ShaderLayer& layer, float amount) {
    const float block = pixellateBlockSize(amount);
    if (block <= 1)
        return layer.sample(position);
    const QVector2D origin(std::floor(position.x() / block) * block, std::floor(position.y() / block) * block);
    // A block of 3 takes 3 x 3 samples at offsets 0.5, 1.5 and 2.5; one of 9 takes 6 x 6, 1.5
    // apart from 0.75 on.
    const int samples = std::min(maxSamplesPerSide, static_cast<int>(block));
    const float step = block / float(samples);
    QVector4D sum;
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i)
            sum += layer.sample(origin + QVector2D((float(i) + 0.5f) * step, (float(j) + 0.5f) * step));
    return sum / float(samples * samples);
}

} // namespace shaders
