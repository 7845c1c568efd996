#pragma once

#include <QVector2D>
#include <QVector4D>

namespace shaders {

// "lightspeed": a field of light streaks rushing out from the middle of `bounds`, as
// seen when jumping into hyperspace. Per pixel: its position in the view, its
// incoming colour (premultiplied RGBA), then the view's bounds (x, y, width,
// height), the time t in seconds (0 at creation, then negative: -1 one second
// later), the number of rays around the centre, and the horizontal and vertical
// scale of the perspective (fx, fy in points per unit of depth; 80 and 45 give the
// 16:9 spread of a wide screen). Returns the premultiplied colour: the streaks over
// the incoming colour.
QVector4D lightspeed(QVector2D position, QVector4D color, QVector4D bounds, float t, float rays, float fx, float fy);

} // namespace shaders
