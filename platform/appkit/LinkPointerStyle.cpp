#include "platform/appkit/LinkPointerStyle.h"

#include <QWidget>

namespace appkit {

void linkPointerStyle(QWidget& widget) {
    widget.setCursor(Qt::PointingHandCursor);
}

} // namespace appkit
