#pragma once

#include "platform/shaders/ShaderLayer.h"

namespace shaders {

// "pixellate", a layer effect: the layer drawn in square blocks, each the colour at
// its centre. The block grows with `amount`: 0 leaves the layer unchanged, 1 gives
// blocks of 3 points, 1.8 of about 4.6.
QVector4D pixellate(QVector2D position, const ShaderLayer& layer, float amount);

// The block size in points for an amount.
float pixellateBlockSize(float amount);

} // namespace shaders
