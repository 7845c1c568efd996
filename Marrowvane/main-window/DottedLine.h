#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QVector>

class QColor;
class QPainter;

// The progress line's shape: from 56 points above its rectangle it comes down the
// leading edge, turns right through a curve spanning 32 points each way and runs
// along the rectangle's vertical middle to its trailing edge, dashed. It is not
// clipped to its rectangle: most of it lies above.
struct DottedLine {
    qreal phase = 0;
    qreal lineWidth = 2;
    QVector<qreal> dash{6, 6};

    // The line the stroke follows, as two subpaths (the bend, then the straight run).
    static QPainterPath centreLine(const QRectF& rect);
    // The stroked outline, which is what gets filled: butt caps, mitred joins, mitre
    // limit 10, the dash pattern at the phase.
    QPainterPath path(const QRectF& rect) const;
    void draw(QPainter& painter, const QRectF& rect, const QColor& color) const;

    static constexpr qreal rise = 56;
    static constexpr qreal bend = 32;
};
