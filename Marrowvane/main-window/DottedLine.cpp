/*
 * Builds the centre line, turns it into a dashed outline and fills that outline with the caller's
 * colour, leaving the painter's state as it was.
 */
#include "Marrowvane/main-window/DottedLine.h"

#include "platform/ui/StrokeStyle.h"

#include <QPainter>
#include <QPainterPathStroker>

QPainterPath DottedLine::centreLine(const QRectF& rect) {
    const qreal midY = rect.center().y();
    QPainterPath line;
    line.moveTo(rect.left(), rect.top() - rise);
    // For a rectangle 100 wide and 20 high at the origin, the line falls from (0, -56) to (0,
    // -22), curves to (32, 10) and runs on to (100, 10).
    line.lineTo(rect.left(), midY - bend);
    line.quadTo(QPointF(rect.left(), midY), QPointF(rect.left() + bend, midY));
    line.moveTo(rect.left() + bend, midY);
    line.lineTo(rect.right(), midY);
    return line;
}

QPainterPath DottedLine::path(const QRectF& rect) const {
    ui::StrokeStyle style;
    style.lineWidth = lineWidth;
    style.cap = Qt::FlatCap;
    style.join = Qt::MiterJoin;
    style.miterLimit = 10;
    style.dash = dash;
    style.dashPhase = phase;
    // The white has no effect, as the stroker takes only the pen's geometry.
    const QPen pen = style.pen(Qt::white);
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(centreLine(rect));
}

void DottedLine::draw(QPainter& painter, const QRectF& rect, const QColor& color) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(rect), color);
    painter.restore();
}
