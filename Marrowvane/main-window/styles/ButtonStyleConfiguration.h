#pragma once

#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;

// What a button style is given to draw one button: where the label goes, the
// button's pressed and hover state, the colours around it and a way to draw the
// label in a colour.
struct ButtonStyleConfiguration {
    // The whole button; the label sits inside it, less the style's padding.
    QRectF bounds;
    QRectF labelRect;
    bool isPressed = false;
    bool isHovering = false;
    // isHovering, eased with the default animation, for styles that fade.
    double hoverProgress = 0;
    // The tint of the surroundings (in the main window the "Theme" colour).
    QColor tint;
    // The label's own colour when the style sets none.
    QColor foreground;
    std::function<void(QPainter&, const QRectF& rect, const QColor& color)> drawLabel;
};
