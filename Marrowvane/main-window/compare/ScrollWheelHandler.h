#pragma once

#include "Marrowvane/main-window/compare/MonitorView.h"

// Gives a view the scroll-wheel events of the application before any widget: it places
// a MonitorView in the view with its callback.
struct ScrollWheelHandler {
    MonitorView::OnScroll onScroll;

    // The monitor, a child of `parent`, with no filter until it is shown in a window.
    MonitorView* makeView(QWidget& parent) const;
};
