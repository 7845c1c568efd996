#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ui {

// The named symbols the views show ("play", "stop", "folder", "flask", "star.fill",
// "chevron.up.chevron.down", "exclamationmark.triangle"). Each comes from the desktop's icon theme where a standard
// icon name says the same thing, else from our own small SVG, and is drawn as a
// silhouette in one colour (normally the text colour around it), so a theme's
// full-colour icon and our own symbol look alike beside text.
class SymbolImage {
public:
    explicit SymbolImage(QString name);

    const QString& name() const { return name_; }
    // Whether the name is one we know (a theme icon or one of our SVGs).
    bool isKnown() const;

    // The symbol at a size in device-independent pixels, for a device pixel ratio.
    QPixmap pixmap(const QSize& size, const QColor& color, qreal devicePixelRatio = 1.0) const;
    // An icon drawing the symbol in the given colour at any size.
    QIcon icon(const QColor& color) const;

    // The freedesktop icon name standing for the symbol, empty when there is none.
    static QString themeIconName(const QString& symbolName);

private:
    QIcon sourceIcon() const;

    QString name_;
};

} // namespace ui
