/*
 * Paints a widget's rendered pixmap through an offset, opacity and scale. The setters skip
 * unchanged values and otherwise schedule a repaint; those that alter the painted area also renew
 * the bounding rectangle, which must cover all that draw paints.
 */
#include "platform/ui/TransformEffect.h"

#include <QPainter>

#include <algorithm>

namespace ui {

TransformEffect::TransformEffect(QObject* parent) : QGraphicsEffect(parent) {}

void TransformEffect::setOffset(QPointF offset) {
    if (offset == offset_)
        return;
    offset_ = offset;
    updateBoundingRect();
    update();
}

void TransformEffect::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

void TransformEffect::setScale(double scale) {
    scale = std::max(scale, 0.0);
    if (scale == scale_)
        return;
    scale_ = scale;
    updateBoundingRect();
    update();
}

QRectF TransformEffect::boundingRectFor(const QRectF& sourceRect) const {
    // Shrinking never reduces the bounds, and the union keeps the original place in them. A 100 by
    // 40 source at the origin, scaled 1.5 and moved right by 10, spans x from -15 to 135.
    const double grown = std::max(1.0, scale_);
    QRectF scaled(QPointF(), sourceRect.size() * grown);
    scaled.moveCenter(sourceRect.center());
    return sourceRect.united(scaled.translated(offset_));
}

void TransformEffect::draw(QPainter* painter) {
    if (opacity_ <= 0 || scale_ <= 0)
        return;
    if (offset_.isNull() && opacity_ == 1 && scale_ == 1) {
        drawSource(painter);
        return;
    }
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    const QRectF source(origin, pixmap.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Points pass through these calls in reverse: centre to origin, scale, then out to the moved
    // centre.
    painter->translate(source.center() + offset_);
    painter->scale(scale_, scale_);
    painter->translate(-source.center());
    painter->drawPixmap(origin, pixmap);
    painter->restore();
}

} // namespace ui
