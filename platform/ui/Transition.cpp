/*
 * Describes a transition as an offset, a fade flag and a starting scale, and computes the view's
 * state from a progress value. The factories each change one field of the identity, so combining
 * with the identity changes nothing.
 */
#include "platform/ui/Transition.h"

#include <algorithm>

namespace ui {

Transition Transition::move(QPointF offset) {
    Transition transition;
    transition.offset_ = offset;
    return transition;
}

Transition Transition::opacity() {
    Transition transition;
    transition.fades_ = true;
    return transition;
}

Transition Transition::scale(double fromFactor) {
    Transition transition;
    transition.fromScale_ = fromFactor;
    return transition;
}

Transition Transition::combined(const Transition& other) const {
    Transition transition;
    transition.offset_ = offset_ + other.offset_;
    transition.fades_ = fades_ || other.fades_;
    transition.fromScale_ = fromScale_ * other.fromScale_;
    return transition;
}

Transition::State Transition::at(double progress) const {
    const double away = 1 - progress;
    State state;
    state.offset = offset_ * away;
    // Only opacity is clamped; progress 1.1 carries an offset of 40 to -4.
    state.opacity = fades_ ? std::clamp(progress, 0.0, 1.0) : 1.0;
    // Starting at 0.8, progress 0.25 gives 0.85.
    state.scale = fromScale_ + (1 - fromScale_) * progress;
    return state;
}

} // namespace ui
