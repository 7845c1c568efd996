#pragma once

#include "Marrowvane/main-window/styles/ButtonStyle.h"

// Shrinks the pressed button to 95 % and draws the label white while the pointer is
// over it, in the tint otherwise; the colour changes at once.
class HoverButtonStyle : public ButtonStyle {
public:
    bool tracksHover() const override { return true; }
    void makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const override;
};
