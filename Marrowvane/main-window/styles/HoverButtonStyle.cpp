/*
 * Picks the colour from hovering and the scale from pressing, independently, so both can apply at
 * once.
 */
#include "Marrowvane/main-window/styles/HoverButtonStyle.h"

void HoverButtonStyle::makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const {
    const QColor color = configuration.isHovering ? QColor(Qt::white) : configuration.tint;
    drawLabelScaled(painter, configuration, configuration.isPressed ? pressedScale : 1.0, color);
}
