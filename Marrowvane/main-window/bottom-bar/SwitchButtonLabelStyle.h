#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// How a switch segment's label is laid out: the icon, the default spacing and the
// title side by side, or the title alone when `titleOnly` is set. A label without an
// icon name shows the title alone either way.
struct SwitchButtonLabelStyle {
    bool titleOnly = false;

    QSize sizeFor(const QString& title, const QString& iconName, const QFont& font) const;
    void draw(QPainter& painter, const QRect& area, const QString& title, const QString& iconName,
              const QFont& font, const QColor& color) const;

    static constexpr int spacing = 6;

private:
    bool showsIcon(const QString& iconName) const { return !titleOnly && !iconName.isEmpty(); }
};
