#pragma once

#include "platform/shaders/ShaderLayer.h"

namespace shaders {

// "pixellate", a layer effect: the layer drawn in square blocks of whole points, each
// the mean colour of the block. The block grows with `amount`: below 0.25 the layer is
// left as it is, 0.4 gives blocks of 2 points, 1 of 3 and 1.8 of 5. Whole blocks and
// the mean keep small text legible in coarse blocks, where sampling fractional blocks
// at their centres would drop strokes and garble it.
QVector4D pixellate(QVector2D position, const ShaderLayer& layer, float amount);

// The block size in points for an amount.
float pixellateBlockSize(float amount);

} // namespace shaders
