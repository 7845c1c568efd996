#pragma once

#include "platform/ui/Spring.h"

#include <QEasingCurve>

#include <optional>

namespace ui {

// How an animated change runs over time: either a spring or an easing curve with a
// duration. The views name curves, never timers: `defaultAnimation()` is the one used
// wherever a change is animated without naming a curve.
class AnimationCurve {
public:
    static AnimationCurve spring(double response, double dampingFraction);
    static AnimationCurve eased(double durationSeconds, QEasingCurve::Type type);
    static AnimationCurve linear(double durationSeconds);
    // An ease-in-out of 0.35 s: short enough not to hold up the user, long enough to be
    // followed by the eye.
    static AnimationCurve defaultAnimation();

    // Progress from 0 to about 1 (springs overshoot) at a time after the start.
    double progress(double seconds) const;
    // How long the animation runs, in milliseconds.
    int durationMs() const;
    bool isSpring() const { return spring_.has_value(); }

private:
    AnimationCurve() = default;

    std::optional<Spring> spring_;
    QEasingCurve easing_;
    double duration_ = 0;
};

} // namespace ui
