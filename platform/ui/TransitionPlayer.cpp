/*
 * Drives one widget's visibility from an animated progress value. Each value change is turned into
 * effect settings by apply; when the animation finishes, settle removes the effect and, after a
 * removal, hides the widget and runs the caller's step. The wanted end state is kept apart from
 * the progress, so settle knows which way the run went.
 */
#include "platform/ui/TransitionPlayer.h"

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/TransformEffect.h"

#include <QWidget>

#include <utility>

namespace ui {

// The starting present state is read from progress_, so that member must stay declared before
// present_.
TransitionPlayer::TransitionPlayer(QWidget& widget, Transition transition, QObject* parent)
    : QObject(parent), widget_(&widget), transition_(transition),
      progress_(new AnimatedValue(widget.isVisibleTo(widget.parentWidget()) ? 1.0 : 0.0, this)),
      present_(progress_->value() == 1.0) {
    connect(progress_, &AnimatedValue::valueChanged, this, &TransitionPlayer::apply);
    connect(progress_, &AnimatedValue::finished, this, &TransitionPlayer::settle);
}

double TransitionPlayer::progress() const { return progress_->value(); }

void TransitionPlayer::insert(const AnimationCurve& curve) {
    if (!widget_)
        return;
    present_ = true;
    // Drops the step of a removal that this insertion interrupts.
    afterRemoval_ = {};
    widget_->show();
    if (progress_->value() == 1.0)
        return;
    apply(progress_->value());
    progress_->animateTo(1.0, curve);
}

void TransitionPlayer::remove(const AnimationCurve& curve, std::function<void()> afterRemoval) {
    if (!widget_)
        return;
    present_ = false;
    afterRemoval_ = std::move(afterRemoval);
    // There is nothing to animate on a hidden widget, so the end state is reached at once and the
    // step still runs.
    if (widget_->isHidden()) {
        progress_->setValue(0.0);
        settle();
        return;
    }
    apply(progress_->value());
    progress_->animateTo(0.0, curve);
}

void TransitionPlayer::setPresent(bool present, const AnimationCurve& curve) {
    if (present)
        insert(curve);
    else
        remove(curve);
}

void TransitionPlayer::apply(double progress) {
    if (!widget_)
        return;
    auto* effect = qobject_cast<TransformEffect*>(widget_->graphicsEffect());
    if (!effect) {
        effect = new TransformEffect;
        widget_->setGraphicsEffect(effect);
    }
    const Transition::State state = transition_.at(progress);
    effect->setOffset(state.offset);
    effect->setOpacity(state.opacity);
    effect->setScale(state.scale);
}

void TransitionPlayer::settle() {
    if (!widget_)
        return;
    if (qobject_cast<TransformEffect*>(widget_->graphicsEffect()))
        widget_->setGraphicsEffect(nullptr);
    if (!present_) {
        widget_->hide();
        // The member is emptied before the call, so the step runs once and may itself start
        // another removal with a new step.
        if (auto step = std::exchange(afterRemoval_, {}))
            step();
    }
}

} // namespace ui
