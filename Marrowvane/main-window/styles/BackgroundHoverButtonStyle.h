#pragma once

#include "Marrowvane/main-window/styles/ButtonStyle.h"

// Pads the label by 2 points above and below and 4 at the sides and fades a
// rounded highlight in the "Theme" colour (half opaque) in behind it while the
// pointer is over it. No pressed effect.
class BackgroundHoverButtonStyle : public ButtonStyle {
public:
    QMarginsF padding() const override { return {4, 2, 4, 2}; }
    bool tracksHover() const override { return true; }
    void makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const override;
};
