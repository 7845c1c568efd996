#pragma once

#include <QPen>
#include <QVector>

namespace ui {

// How a shape's outline is drawn, with every length in points: width, caps, joins,
// mitre limit, dash pattern (drawn and left out, alternating, starting with drawn) and
// dash phase. QPen measures dashes in multiples of its width; pen() converts, so a
// pattern of [5, 10] is 5 and 10 points whatever the width.
struct StrokeStyle {
    qreal lineWidth = 1.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    qreal miterLimit = 10.0;
    QVector<qreal> dash;
    qreal dashPhase = 0.0;

    QPen pen(const QBrush& brush) const;
};

} // namespace ui
