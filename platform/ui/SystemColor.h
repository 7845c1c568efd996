#pragma once

#include <QColor>

namespace ui {

// The named colours views use for text and strokes on the dark appearance, once, so
// "gray" is the same gray in every view.
class SystemColor {
public:
    static QColor gray() { return {142, 142, 147}; }
    // Text of first importance: white, slightly softened.
    static QColor primaryLabel() { return {255, 255, 255, 217}; }
    // Secondary text: white at 55 %.
    static QColor secondaryLabel() { return {255, 255, 255, 140}; }
};

} // namespace ui
