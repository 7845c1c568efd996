#include "Marrowvane/main-window/BackgroundPattern.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

QImage drawTile(qreal ratio) {
    const int side = static_cast<int>(std::ceil(BackgroundPattern::tileSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 10, 11));
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr qreal half = BackgroundPattern::tileSize / 2.0;
    // Dots at the corners (shared with the neighbouring tiles) and one in the middle
    // make a staggered grid that repeats without a seam.
    painter.setBrush(QColor(255, 255, 255, 20));
    for (QPointF corner : {QPointF(0, 0), QPointF(2 * half, 0), QPointF(0, 2 * half), QPointF(2 * half, 2 * half)})
        painter.drawEllipse(corner, 1.0, 1.0);
    painter.setBrush(QColor(255, 255, 255, 12));
    painter.drawEllipse(QPointF(half, half), 0.8, 0.8);
    return image;
}

} // namespace

QImage BackgroundPattern::tile(qreal devicePixelRatio) {
    // Main thread only, like every view that asks for it.
    static QHash<int, QImage> tiles;
    const int key = qRound(devicePixelRatio * 100);
    auto found = tiles.find(key);
    if (found == tiles.end())
        found = tiles.insert(key, drawTile(devicePixelRatio));
    return *found;
}
