/*
 * Makes a MonitorView with its own copy of the callback, owned by the parent.
 */
#include "Marrowvane/main-window/compare/ScrollWheelHandler.h"

MonitorView* ScrollWheelHandler::makeView(QWidget& parent) const { return new MonitorView(onScroll, &parent); }
