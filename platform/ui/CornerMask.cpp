/*
 * Paints the area between its own rectangle and the continuous-corner rectangle inside it, leaving
 * the middle untouched.
 */
#include "platform/ui/CornerMask.h"

#include "platform/ui/ContinuousRoundedRect.h"

#include <QPainter>

namespace ui {

CornerMask::CornerMask(qreal cornerRadius, QColor background, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius), background_(background) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without this the widget's own background could be painted over the content that the middle
    // must leave visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CornerMask::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    outside = outside.subtracted(ContinuousRoundedRect(QRectF(rect()), radius_).path());
    painter.fillPath(outside, background_);
}

} // namespace ui
