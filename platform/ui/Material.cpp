/*
 * Holds the two translucent colours of the material and paints a shape with them, fill first and
 * edge on top.
 */
#include "platform/ui/Material.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

QColor Material::regularFill() { return QColor(36, 36, 38, 204); }

QColor Material::regularEdge() { return QColor(255, 255, 255, 26); }

void Material::fillRegular(QPainter& painter, const QPainterPath& shape) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, regularFill());
    // The pen is centred on the outline, so half of the edge lies outside the shape.
    painter.setPen(QPen(regularEdge(), 1));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace ui
