/*
 * Paints a highlight whose opacity follows the eased hover progress, then the label over it at
 * full size.
 */
#include "Marrowvane/main-window/styles/BackgroundHoverButtonStyle.h"

#include "Marrowvane/resources/Theme.h"
#include "platform/ui/ContinuousRoundedRect.h"

#include <QPainter>

void BackgroundHoverButtonStyle::makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const {
    if (configuration.hoverProgress > 0) {
        QColor highlight = Theme::color();
        // Halfway through the fade, a progress of 0.5 gives an alpha of 0.25.
        highlight.setAlphaF(0.5 * configuration.hoverProgress);
        ui::ContinuousRoundedRect(configuration.labelRect + padding(), 5).fill(painter, highlight);
    }
    drawLabelScaled(painter, configuration, 1.0, configuration.foreground);
}
