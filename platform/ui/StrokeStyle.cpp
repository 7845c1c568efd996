#include "platform/ui/StrokeStyle.h"

namespace ui {

QPen StrokeStyle::pen(const QBrush& brush) const {
    QPen pen(brush, lineWidth, Qt::SolidLine, cap, join);
    // Ours is the ratio of mitre length to line width, as in most drawing APIs; QPen
    // measures from the join point, half of that length.
    pen.setMiterLimit(miterLimit / 2);
    const qreal unit = lineWidth > 0 ? lineWidth : 1.0;
    if (dash.size() >= 2) {
        QVector<qreal> pattern;
        pattern.reserve(dash.size() + dash.size() % 2);
        for (qreal length : dash)
            pattern.append(length / unit);
        if (pattern.size() % 2 == 1)
            pattern.append(pattern.back());
        pen.setDashPattern(pattern);
        pen.setDashOffset(dashPhase / unit);
    }
    return pen;
}

} // namespace ui
