/*
 * Builds fonts by scaling sizes written for a 13-point body to the desktop's general font. A named
 * style is looked up as a nominal size and then takes the same path as an explicit size.
 */
#include "platform/ui/TextStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace ui {

namespace {

// Must equal the body entry in nominalSize, or body text would no longer match the desktop's size.
constexpr qreal nominalBodySize = 13.0;

qreal desktopBodyPointSize() {
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pointSizeF is -1 for a font specified in pixels, hence the fallback.
    return general.pointSizeF() > 0 ? general.pointSizeF() : 10.0;
}

} // namespace

qreal TextStyle::nominalSize(Style style) {
    switch (style) {
    case Style::title: return 22.0;
    case Style::body: return 13.0;
    case Style::subheadline: return 11.0;
    case Style::footnote:
    case Style::caption:
    case Style::caption2: return 10.0;
    }
    return nominalBodySize;
}

QFont TextStyle::baseFont(Design design) {
    if (design == Design::monospaced) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::Monospace);
        return fixed;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont TextStyle::systemFont(qreal size, Design design, QFont::Weight weight) {
    QFont font = baseFont(design);
    // Size 10 on an 11-point desktop gives 8.46 points. Monospaced fonts scale from the general
    // font too.
    font.setPointSizeF(desktopBodyPointSize() * size / nominalBodySize);
    font.setWeight(weight);
    return font;
}

QFont TextStyle::font(Style style, Design design, QFont::Weight weight) {
    QFont font = systemFont(nominalSize(style), design, weight);
    // Caption 2 is the smallest style; a slightly wider tracking keeps it legible.
    if (style == Style::caption2)
        font.setLetterSpacing(QFont::PercentageSpacing, 102);
    return font;
}

} // namespace ui
