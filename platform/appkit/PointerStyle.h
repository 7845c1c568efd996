#pragma once

class QWidget;

namespace appkit {

// The pointer shapes views ask for over parts of themselves: the link pointer (the
// pointing hand) over clickable things, and the grab pointers (open hand, closed hand
// while dragging) over handles.
enum class PointerStyle { standard, link, grabIdle, grabActive };

// Gives the widget the pointer style while the pointer is over it.
void setPointerStyle(QWidget& widget, PointerStyle style);

} // namespace appkit
