#pragma once

#include <QFont>

namespace ui {

// The named text styles of the views, as one table of sizes relative to the desktop's
// font: body is the desktop's own size and the other styles keep the proportions of a
// 13-point body (title 22, subheadline 11, footnote, caption and caption 2 at 10).
// Views ask here for every font they draw with, so a desktop with larger text scales
// every view alike.
class TextStyle {
public:
    enum class Style { title, body, subheadline, footnote, caption, caption2 };
    enum class Design { standard, monospaced };

    // The font for a style, in a design and weight. The monospaced design takes the
    // desktop's fixed-width family.
    static QFont font(Style style, Design design = Design::standard, QFont::Weight weight = QFont::Normal);

    // A font of an explicit size in points of a 13-point body, scaled like the styles
    // ("the system font at size 12, bold, monospaced").
    static QFont systemFont(qreal size, Design design = Design::standard, QFont::Weight weight = QFont::Normal);

    // The style's size in points of a 13-point body.
    static qreal nominalSize(Style style);

private:
    static QFont baseFont(Design design);
};

} // namespace ui
