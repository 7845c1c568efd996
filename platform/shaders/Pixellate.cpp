#include "platform/shaders/Pixellate.h"

#include <algorithm>
#include <cmath>

namespace shaders {

float pixellateBlockSize(float amount) { return 1.0f + 2.0f * std::max(0.0f, amount); }

QVector4D pixellate(QVector2D position, const ShaderLayer& layer, float amount) {
    if (amount <= 0)
        return layer.sample(position);
    const float block = pixellateBlockSize(amount);
    const QVector2D centre((std::floor(position.x() / block) + 0.5f) * block,
                           (std::floor(position.y() / block) + 0.5f) * block);
    return layer.sample(centre);
}

} // namespace shaders
