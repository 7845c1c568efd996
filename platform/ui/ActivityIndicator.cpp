/*
 * Draws a spinner as a ring of spokes whose brightness falls off behind a leading one. A looping
 * animation counts through the spokes once a second, runs between the show and hide events, and
 * asks for a repaint whenever its whole number changes. Painting turns that number into the
 * leading spoke, then takes the matching frame from the application-wide pixmap cache, drawing and
 * storing it first if it is not there.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPixmapCache>

namespace ui {

namespace {
constexpr int spokes = 12;
}

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    turn_.setStartValue(0);
    turn_.setEndValue(spokes);
    turn_.setDuration(1000);
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    turn_.start();
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    turn_.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    // The animation can report its end value 12 as a loop closes; the remainder folds it onto
    // frame 0, which looks the same.
    const int lead = turn_.currentValue().toInt() % spokes;
    const QColor base = SystemColor::primaryLabel();
    const qreal ratio = devicePixelRatioF();
    // A screen of tiles turns its spinners together: each of the twelve frames is
    // drawn once per size and colour and then only copied.
    const QString key = QStringLiteral("ui.ActivityIndicator/%1x%2@%3/%4/%5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(base.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(lead);
    QPixmap frame;
    // The key must name everything the drawing below depends on, or one spinner would be shown
    // another's frame.
    if (!QPixmapCache::find(key, &frame)) {
        frame = QPixmap((QSizeF(size()) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(width(), height());
        painter.translate(width() / 2.0, height() / 2.0);
        QPen pen(base, qMax<qreal>(1.5, side / 12), Qt::SolidLine, Qt::RoundCap);
        for (int i = 0; i < spokes; ++i) {
            // The leading spoke is brightest; the ones behind it fade out.
            const int behind = (lead - i + spokes) % spokes;
            QColor colour = base;
            // With an opaque base the leading spoke gets 0.95 and the last one (behind = 11) about
            // 0.17, so no spoke vanishes.
            colour.setAlphaF(colour.alphaF() * (1.0 - behind / qreal(spokes)) * 0.85 + 0.1);
            pen.setColor(colour);
            painter.setPen(pen);
            painter.save();
            painter.rotate(i * 360.0 / spokes);
            painter.drawLine(QPointF(0, -side * 0.26), QPointF(0, -side * 0.46));
            painter.restore();
        }
        painter.end();
        QPixmapCache::insert(key, frame);
    }
    QPainter(this).drawPixmap(0, 0, frame);
}

} // namespace ui
