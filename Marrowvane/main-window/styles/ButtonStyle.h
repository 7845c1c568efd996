#pragma once

#include "Marrowvane/main-window/styles/ButtonStyleConfiguration.h"

#include <QMarginsF>

class QPainter;

// The look of a button and its response to pressing and hovering, given its label.
// A style holds no state: the pressed and hover state belong to each button
// (StyledButton), so buttons sharing a style track them independently.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    // Space the style adds around the label.
    virtual QMarginsF padding() const { return {}; }
    // Whether the style reacts to the pointer (and so shows the link pointer).
    virtual bool tracksHover() const { return false; }
    // Draws the styled label.
    virtual void makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const = 0;

protected:
    // Draws the label scaled by `scale` about its centre, in a colour.
    static void drawLabelScaled(QPainter& painter, const ButtonStyleConfiguration& configuration, double scale,
                                const QColor& color);
    static constexpr double pressedScale = 0.95;
};
