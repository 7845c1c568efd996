#pragma once

namespace ui {

// The standard amounts of space between and around views, where a view names no
// amount of its own.
struct Spacing {
    // Around a view's content and between a view and the window's edge.
    static constexpr int standardPadding = 12;
    // Between the views of a stack.
    static constexpr int standardSpacing = 8;
    // The corners of the rounded shapes: the image area, cards and tiles, badges, the
    // compare view's labels and handle, and the option row's boxes and switches.
    static constexpr double cornerRadius = 10;
    // The height of a control in a row of options: menu boxes, switches, the quality
    // bars, the folder box and the segmented control.
    static constexpr int controlHeight = 24;
};

} // namespace ui
