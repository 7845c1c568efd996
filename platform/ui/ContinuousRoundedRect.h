#pragma once

#include <QPainterPath>
#include <QRectF>

class QBrush;
class QPainter;

namespace ui {

struct StrokeStyle;

// A rectangle with continuous corners: each corner eases from the straight edge into
// the curve over about 1.53 times the radius instead of meeting a circular arc at a
// sharp change of curvature, which reads as the smooth superellipse-like corner of
// desktop windows and cards. Where a rectangle is too small for that, the corner
// falls back to a circular arc of at most half the shorter side (a capsule).
class ContinuousRoundedRect {
public:
    ContinuousRoundedRect(const QRectF& rect, qreal cornerRadius);

    QPainterPath path() const;

    void fill(QPainter& painter, const QBrush& brush) const;
    void stroke(QPainter& painter, const QBrush& brush, const StrokeStyle& style) const;
    // Intersects the painter's clip with the shape (anti-aliased where the paint
    // engine supports it).
    void clip(QPainter& painter) const;

    // How far along each edge a continuous corner of radius 1 reaches.
    static constexpr qreal cornerExtent = 1.52866483;

private:
    QRectF rect_;
    qreal radius_;
};

} // namespace ui
