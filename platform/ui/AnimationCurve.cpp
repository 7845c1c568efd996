/*
 * Maps elapsed seconds to progress through either a spring or an easing curve. The factories set
 * the shape and its duration together, and progress() uses the spring when there is one.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace ui {

AnimationCurve AnimationCurve::spring(double response, double dampingFraction) {
    AnimationCurve curve;
    curve.spring_ = Spring(response, dampingFraction);
    curve.duration_ = curve.spring_->settlingDuration();
    return curve;
}

AnimationCurve AnimationCurve::eased(double durationSeconds, QEasingCurve::Type type) {
    AnimationCurve curve;
    curve.easing_ = QEasingCurve(type);
    curve.duration_ = std::max(0.0, durationSeconds);
    return curve;
}

AnimationCurve AnimationCurve::linear(double durationSeconds) { return eased(durationSeconds, QEasingCurve::Linear); }

AnimationCurve AnimationCurve::defaultAnimation() { return eased(0.35, QEasingCurve::InOutQuad); }

double AnimationCurve::progress(double seconds) const {
    // Ending at exactly 1 cuts off whatever small swing a spring has left once its settling time
    // is over.
    if (seconds >= duration_)
        return 1.0;
    if (spring_)
        return spring_->value(seconds);
    return easing_.valueForProgress(duration_ > 0 ? seconds / duration_ : 1.0);
}

// Rounding up keeps a very short duration, say 0.0004 s, from becoming 0.
int AnimationCurve::durationMs() const { return static_cast<int>(std::ceil(duration_ * 1000)); }

} // namespace ui
