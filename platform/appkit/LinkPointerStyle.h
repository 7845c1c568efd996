#pragma once

class QWidget;

namespace appkit {

// Gives the widget the link pointer (the pointing hand) while the pointer is over it.
void linkPointerStyle(QWidget& widget);

} // namespace appkit
