/*
 * Moves a number to its target by letting a clock measure time and a curve turn that time into
 * progress between the start and target values. Changes pass through show(), which drops repeats,
 * so listeners hear only real changes.
 */
#include "platform/ui/AnimatedValue.h"

namespace ui {

AnimatedValue::AnimatedValue(double initial, QObject* parent) : QObject(parent), value_(initial), target_(initial) {
    // The clock only counts time; the curve maps the time to progress, so springs can
    // overshoot where an easing curve could not.
    clock_.setStartValue(0.0);
    clock_.setEndValue(1.0);
    connect(&clock_, &QVariantAnimation::valueChanged, this, [this] {
        const double seconds = clock_.currentTime() / 1000.0;
        show(from_ + (target_ - from_) * curve_.progress(seconds));
    });
    connect(&clock_, &QVariantAnimation::finished, this, [this] {
        show(target_);
        emit finished();
    });
}

bool AnimatedValue::isAnimating() const { return clock_.state() == QAbstractAnimation::Running; }

void AnimatedValue::animateTo(double target, const AnimationCurve& curve) {
    if (target == target_ && (isAnimating() || value_ == target))
        return;
    // Stopping midway does not emit finished(), so an interrupted change reports only the end of
    // the one that replaces it.
    clock_.stop();
    from_ = value_;
    target_ = target;
    curve_ = curve;
    // A curve without length jumps, yet still reports finished() for callers that wait on it.
    if (curve.durationMs() <= 0) {
        show(target);
        emit finished();
        return;
    }
    clock_.setDuration(curve.durationMs());
    clock_.start();
}

void AnimatedValue::setValue(double value) {
    clock_.stop();
    target_ = value;
    show(value);
}

void AnimatedValue::show(double value) {
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value);
}

} // namespace ui
