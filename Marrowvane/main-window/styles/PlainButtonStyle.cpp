/*
 * Passes the label to the shared drawing unscaled, in the foreground colour.
 */
#include "Marrowvane/main-window/styles/PlainButtonStyle.h"

void PlainButtonStyle::makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const {
    drawLabelScaled(painter, configuration, 1.0, configuration.foreground);
}
