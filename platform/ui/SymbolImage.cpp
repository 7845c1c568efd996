/*
 * Turns a symbol name into a one-colour pixmap or a QIcon. A pixmap request looks in the
 * application-wide QPixmapCache first; on a miss it draws the source icon, recolours it through
 * its alpha and stores the result. Icons go the same way: their engine holds a copy of the symbol
 * and asks it for a pixmap at each paint, so they share the cached entries.
 */
#include "platform/ui/SymbolImage.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>

namespace ui {

namespace {

QString ownSymbolPath(const QString& name) { return QStringLiteral(":/platform/ui/symbols/%1.svg").arg(name); }

// SourceIn keeps the alpha already in the pixmap and replaces its colours, so only the shape of
// the source survives. A translucent colour scales that alpha down.
QPixmap tinted(QPixmap pixmap, const QColor& color) {
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(), pixmap.size()), color);
    return pixmap;
}

// Draws the symbol in one colour at whatever size a view asks for.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(SymbolImage symbol, QColor color) : symbol_(std::move(symbol)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The pixmap is requested at the density of the device being painted, so it is not scaled
        // up from a ratio of 1 on a dense screen.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QColor color = color_;
        // Fading the colour, not the painter, gives the disabled look its own cache entry: opaque
        // white becomes alpha 102.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        painter->drawPixmap(rect, symbol_.pixmap(rect.size(), color, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap has undefined content, so it must be cleared before painting with
        // transparency.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new TintedIconEngine(symbol_, color_); }

private:
    SymbolImage symbol_;
    QColor color_;
};

} // namespace

SymbolImage::SymbolImage(QString name) : name_(std::move(name)) {}

QString SymbolImage::themeIconName(const QString& symbolName) {
    static const QHash<QString, QString> names{
        {QStringLiteral("play"), QStringLiteral("media-playback-start")},
        {QStringLiteral("stop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("star.fill"), QStringLiteral("starred")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
    };
    return names.value(symbolName);
}

QIcon SymbolImage::sourceIcon() const {
    const QString themeName = themeIconName(name_);
    // A mapped name still falls through to our SVG when the current theme lacks the icon. A name
    // with neither source ends as a null icon, which isKnown reports as false.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    if (QFile::exists(ownSymbolPath(name_)))
        return QIcon(ownSymbolPath(name_));
    return {};
}

bool SymbolImage::isKnown() const { return !sourceIcon().isNull(); }

QPixmap SymbolImage::pixmap(const QSize& size, const QColor& color, qreal devicePixelRatio) const {
    // The key holds everything that changes the picture, alpha included: "play" at 16 by 16, ratio
    // 2, in opaque white ends in play/32x32/ffffffff/2.
    const QSize devicePixels = size * devicePixelRatio;
    // Views draw their symbols at every paint: each is drawn once per size and colour
    // and kept, so a paint never rasterises an SVG or looks up the icon theme.
    const QString key = QStringLiteral("ui.SymbolImage/%1/%2x%3/%4/%5")
                            .arg(name_)
                            .arg(devicePixels.width())
                            .arg(devicePixels.height())
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(devicePixels);
    pixmap.fill(Qt::transparent);
    const QIcon icon = sourceIcon();
    if (!icon.isNull() && !devicePixels.isEmpty()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&painter, QRect(QPoint(), devicePixels));
    }
    pixmap = tinted(pixmap, color);
    // Set last, because the painting above works in raw device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// QIcon takes ownership of the engine, and the engine's copy of the symbol lets the icon outlive
// this object.
QIcon SymbolImage::icon(const QColor& color) const { return QIcon(new TintedIconEngine(*this, color)); }

} // namespace ui
