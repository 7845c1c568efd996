/*
 * Draws the label in the foreground colour, at pressedScale while the button is down.
 */
#include "Marrowvane/main-window/styles/StandardButtonStyle.h"

void StandardButtonStyle::makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const {
    drawLabelScaled(painter, configuration, configuration.isPressed ? pressedScale : 1.0, configuration.foreground);
}
