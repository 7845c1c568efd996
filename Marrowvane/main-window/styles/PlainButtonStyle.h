#pragma once

#include "Marrowvane/main-window/styles/ButtonStyle.h"

// The label drawn as it is: no chrome, no pressed or hover effect. For things that
// act on a click but look like content (the drop prompt, the compare overlay).
class PlainButtonStyle : public ButtonStyle {
public:
    void makeBody(QPainter& painter, const ButtonStyleConfiguration& configuration) const override;
};
