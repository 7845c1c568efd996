/*
 * Turns a pointer style into a cursor on the widget.
 */
#include "platform/appkit/PointerStyle.h"

#include <QWidget>

namespace appkit {

void setPointerStyle(QWidget& widget, PointerStyle style) {
    switch (style) {
    // Unsetting, rather than setting an arrow, lets the widget use its parent's cursor again.
    case PointerStyle::standard: widget.unsetCursor(); return;
    case PointerStyle::link: widget.setCursor(Qt::PointingHandCursor); return;
    case PointerStyle::grabIdle: widget.setCursor(Qt::OpenHandCursor); return;
    case PointerStyle::grabActive: widget.setCursor(Qt::ClosedHandCursor); return;
    }
}

} // namespace appkit
