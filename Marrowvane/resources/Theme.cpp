/*
 * Reads the accent colour on first use and keeps it; a missing or unreadable value falls back to a
 * fixed orange, #F5A524.
 */
#include "Marrowvane/resources/Theme.h"

#include "Marrowvane/resources/ResourceBundle.h"

#include <QJsonObject>

QColor Theme::color() {
    static const QColor theme = [] {
        const QColor stored(ResourceBundle::shellValues(QStringLiteral("Theme.json")).value(QStringLiteral("Theme")).toString());
        // A broken resource must not leave controls invisible.
        return stored.isValid() ? stored : QColor(0xF5, 0xA5, 0x24);
    }();
    return theme;
}
