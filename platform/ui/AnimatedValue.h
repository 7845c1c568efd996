#pragma once

#include "platform/ui/AnimationCurve.h"

#include <QObject>
#include <QVariantAnimation>

namespace ui {

// One number a view draws with (an opacity, a scale, a dash phase, an offset) that
// moves to each new target along an AnimationCurve. A new target starts from the value
// shown at that moment, so interrupted changes never jump. The view repaints on
// valueChanged; destroying the view stops the animation with it.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    explicit AnimatedValue(double initial = 0, QObject* parent = nullptr);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isAnimating() const;

    void animateTo(double target, const AnimationCurve& curve = AnimationCurve::defaultAnimation());
    // Jumps to the value and stops a running animation.
    void setValue(double value);

signals:
    void valueChanged(double value);
    void finished();

private:
    void show(double value);

    double value_;
    double target_;
    double from_ = 0;
    AnimationCurve curve_ = AnimationCurve::defaultAnimation();
    QVariantAnimation clock_;
};

} // namespace ui
