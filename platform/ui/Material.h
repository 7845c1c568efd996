#pragma once

#include <QColor>

class QPainter;
class QPainterPath;

namespace ui {

// The regular translucent material of badges and floating labels: a dark fill that
// lets a little of what lies beneath show through, with a faint light edge that keeps
// it apart from dark content.
class Material {
public:
    static QColor regularFill();
    static QColor regularEdge();
    static void fillRegular(QPainter& painter, const QPainterPath& shape);
};

} // namespace ui
