/*
 * Shorthand for setPointerStyle with the link style.
 */
#include "platform/appkit/LinkPointerStyle.h"

#include "platform/appkit/PointerStyle.h"

namespace appkit {

void linkPointerStyle(QWidget& widget) { setPointerStyle(widget, PointerStyle::link); }

} // namespace appkit
