#include "platform/ui/ActivityIndicator.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>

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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const int lead = turn_.currentValue().toInt() % spokes;
    QPen pen(SystemColor::primaryLabel(), qMax<qreal>(1.5, side / 12), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is brightest; the ones behind it fade out.
        const int behind = (lead - i + spokes) % spokes;
        QColor colour = SystemColor::primaryLabel();
        colour.setAlphaF(colour.alphaF() * (1.0 - behind / qreal(spokes)) * 0.85 + 0.1);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -side * 0.26), QPointF(0, -side * 0.46));
        painter.restore();
    }
}

} // namespace ui
