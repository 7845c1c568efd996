/*
 * Measures and paints a label made of an optional icon followed by its title. Drawing centres the
 * block by the same measurement that callers use for sizing, so both methods must count the icon
 * and its gap alike.
 */
#include "Marrowvane/main-window/bottom-bar/SwitchButtonLabelStyle.h"

#include "platform/ui/SymbolImage.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

int iconSide(const QFontMetrics& metrics) { return metrics.height() * 3 / 4; }

} // namespace

QSize SwitchButtonLabelStyle::sizeFor(const QString& title, const QString& iconName, const QFont& font) const {
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(title);
    if (showsIcon(iconName))
        width += iconSide(metrics) + spacing;
    return {width, metrics.height()};
}

void SwitchButtonLabelStyle::draw(QPainter& painter, const QRect& area, const QString& title,
                                  const QString& iconName, const QFont& font, const QColor& color) const {
    const QFontMetrics metrics(font);
    const QSize size = sizeFor(title, iconName, font);
    int x = area.x() + (area.width() - size.width()) / 2;
    if (showsIcon(iconName)) {
        const int side = iconSide(metrics);
        const QPoint origin(x, area.y() + (area.height() - side) / 2);
        painter.drawPixmap(origin, ui::SymbolImage(iconName).pixmap({side, side}, color, painter.device()->devicePixelRatioF()));
        x += side + spacing;
    }
    painter.setFont(font);
    painter.setPen(color);
    // drawText takes a baseline, not a top edge. Half the area plus half the capital height
    // centres the capitals: an area 24 high with capitals 9 high gives (24 + 9) / 2 = 16 in whole
    // numbers.
    const int baseline = area.y() + (area.height() + metrics.capHeight()) / 2;
    painter.drawText(x, baseline, title);
}
