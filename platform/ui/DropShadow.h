#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace ui {

// The soft shadow a shape casts: the shape filled in a colour, blurred with a Gaussian
// whose radius is given in points (about twice its standard deviation, as desktop
// toolkits name shadow radii) and moved by an offset. Rendering blurs pixels, so views
// draw shadows into a cached pixmap of the part that casts them, never every frame.
class DropShadow {
public:
    DropShadow(QColor color, qreal radius, QPointF offset = {});

    // Paints the shadow of `shape` (in the painter's logical coordinates) under whatever
    // is drawn next. A radius of 0 paints the shape itself, moved by the offset.
    void paint(QPainter& painter, const QPainterPath& shape) const;

    // How far the shadow reaches beyond the shape, in points.
    qreal extent() const;

private:
    static void blurAlpha(QImage& image, qreal sigma);

    QColor color_;
    qreal radius_;
    QPointF offset_;
};

} // namespace ui
