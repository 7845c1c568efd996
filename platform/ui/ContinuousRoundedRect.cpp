/*
 * Builds the outline of a rounded rectangle and fills, strokes or clips with it. The outline is
 * made anew on each call and takes one of three forms: a plain rectangle, circular arcs, or
 * straight edges joined by corners of three cubic curves. One table of coefficients serves all
 * four corners, because each corner carries its own two directions of travel.
 */
#include "platform/ui/ContinuousRoundedRect.h"

#include "platform/ui/StrokeStyle.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace ui {

namespace {

// One corner as three cubic segments, in units of the radius: p runs back along the
// incoming edge from the corner, q forward along the outgoing edge. These are the
// published coefficients of the continuous-corner approximation.
struct CornerPoint {
    qreal p;
    qreal q;
};

// The start point is left out: the path already stands at cornerExtent on the incoming edge when a
// corner begins. Each row of three holds two control points and an end point.
constexpr std::array<CornerPoint, 9> cornerCurve{{
    {1.08849323, 0.0}, {0.86840689, 0.0}, {0.63149399, 0.07491100},
    {0.37282392, 0.16906001}, {0.16906001, 0.37282392}, {0.07491100, 0.63149399},
    {0.0, 0.86840689}, {0.0, 1.08849323}, {0.0, ContinuousRoundedRect::cornerExtent},
}};

struct Corner {
    QPointF point;
    QPointF incoming; // direction of travel along the edge that ends here
    QPointF outgoing; // direction of travel along the edge that starts here
};

// For a top right corner at (100, 0) with radius 10, the point {0.631, 0.075} lands at about
// (93.7, 0.75).
QPointF at(const Corner& corner, qreal radius, CornerPoint c) {
    return corner.point - corner.incoming * (c.p * radius) + corner.outgoing * (c.q * radius);
}

void addCorner(QPainterPath& path, const Corner& corner, qreal radius) {
    for (std::size_t i = 0; i < cornerCurve.size(); i += 3)
        path.cubicTo(at(corner, radius, cornerCurve[i]), at(corner, radius, cornerCurve[i + 1]),
                     at(corner, radius, cornerCurve[i + 2]));
}

} // namespace

ContinuousRoundedRect::ContinuousRoundedRect(const QRectF& rect, qreal cornerRadius)
    : rect_(rect.normalized()), radius_(std::max<qreal>(0, cornerRadius)) {}

QPainterPath ContinuousRoundedRect::path() const {
    QPainterPath path;
    if (rect_.isEmpty())
        return path;
    const qreal halfShorterSide = std::min(rect_.width(), rect_.height()) / 2;
    if (radius_ <= 0) {
        path.addRect(rect_);
        return path;
    }
    // Two corners share each side, so each may use at most half of it. In a 40 by 40 rectangle
    // radius 13 reaches 19.9 and fits; radius 14 would reach 21.4 and gets circular arcs, and
    // radius 30 is cut to 20.
    if (radius_ * cornerExtent > halfShorterSide) {
        const qreal r = std::min(radius_, halfShorterSide);
        path.addRoundedRect(rect_, r, r);
        return path;
    }
    const qreal r = radius_;
    // Clockwise from the top right, so that each corner's outgoing direction is the next one's
    // incoming direction.
    const std::array<Corner, 4> corners{{
        {rect_.topRight(), {1, 0}, {0, 1}},
        {rect_.bottomRight(), {0, 1}, {-1, 0}},
        {rect_.bottomLeft(), {-1, 0}, {0, -1}},
        {rect_.topLeft(), {0, -1}, {1, 0}},
    }};
    path.moveTo(rect_.left() + r * cornerExtent, rect_.top());
    for (const Corner& corner : corners) {
        path.lineTo(corner.point - corner.incoming * (r * cornerExtent));
        addCorner(path, corner, r);
    }
    path.closeSubpath();
    return path;
}

void ContinuousRoundedRect::fill(QPainter& painter, const QBrush& brush) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(), brush);
    painter.restore();
}

void ContinuousRoundedRect::stroke(QPainter& painter, const QBrush& brush, const StrokeStyle& style) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path(), style.pen(brush));
    painter.restore();
}

// The clip and the render hint stay set on the painter, so a caller that wants them gone must save
// and restore around the call.
void ContinuousRoundedRect::clip(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

} // namespace ui
