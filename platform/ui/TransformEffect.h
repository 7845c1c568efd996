#pragma once

#include <QGraphicsEffect>
#include <QPointF>

namespace ui {

// Draws a widget moved, faded and scaled about its centre, without changing its
// layout: the place it takes stays where the layout put it. Used for transitions and
// for the pressed look of buttons. At identity it draws the widget unchanged.
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit TransformEffect(QObject* parent = nullptr);

    QPointF offset() const { return offset_; }
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }

    void setOffset(QPointF offset);
    void setOpacity(double opacity);
    void setScale(double scale);

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QPointF offset_;
    double opacity_ = 1;
    double scale_ = 1;
};

} // namespace ui
