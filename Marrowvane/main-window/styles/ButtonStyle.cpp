/*
 * Draws a label through the configuration's callback, scaled about the label's own centre.
 */
#include "Marrowvane/main-window/styles/ButtonStyle.h"

#include <QPainter>

void ButtonStyle::drawLabelScaled(QPainter& painter, const ButtonStyleConfiguration& configuration, double scale,
                                  const QColor& color) {
    if (!configuration.drawLabel)
        return;
    painter.save();
    const QPointF centre = configuration.labelRect.center();
    painter.translate(centre);
    painter.scale(scale, scale);
    // Moving back keeps the centre fixed: at 0.95 a 100-wide label loses 2.5 on each side.
    painter.translate(-centre);
    configuration.drawLabel(painter, configuration.labelRect, color);
    painter.restore();
}
