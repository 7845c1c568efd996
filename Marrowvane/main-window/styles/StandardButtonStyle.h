#pragma once

#include "Marrowvane/main-window/styles/ButtonStyle.h"

// Shrinks the pressed button to 95 % about its centre; nothing else.
class StandardButtonStyle : public ButtonStyle {
public:
    void makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const override;
};
