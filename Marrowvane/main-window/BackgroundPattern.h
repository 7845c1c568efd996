#pragma once

#include <QImage>

// The image "BackgroundPattern" behind the tiles: a dark tile of faint dots on a
// staggered grid, drawn once on first use and tiled over the image area. It gives the
// black area a texture without drawing attention away from the photos.
class BackgroundPattern {
public:
    // One tile, seamless on all four edges, at a device pixel ratio.
    static QImage tile(qreal devicePixelRatio = 1.0);
    static constexpr int tileSize = 24;
};
