#pragma once

namespace ui {

// The standard amounts of space between and around views, where a view names no
// amount of its own.
struct Spacing {
    // Around a view's content and between a view and the window's edge.
    static constexpr int standardPadding = 12;
    // Between the views of a stack.
    static constexpr int standardSpacing = 8;
};

} // namespace ui
