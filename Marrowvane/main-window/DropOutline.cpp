/*
 * Draws the outline and switches it between solid and dashed as a drag comes and goes. setTargeted
 * starts the phase animation, each new phase value schedules a repaint, and paintEvent reads the
 * flag and the phase.
 */
#include "Marrowvane/main-window/DropOutline.h"

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/Spacing.h"

#include <QPainter>

namespace {

constexpr qreal targetedPhase = 100;

} // namespace

DropOutline::DropOutline(QWidget* parent) : QWidget(parent), phase_(new ui::AnimatedValue(0, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(phase_, &ui::AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

double DropOutline::dashPhase() const { return phase_->value(); }

void DropOutline::setTargeted(bool targeted) {
    // A repeated call with the same state must not start the animation again.
    if (targeted == isTargeted_)
        return;
    isTargeted_ = targeted;
    phase_->animateTo(targeted ? targetedPhase : 0, ui::AnimationCurve::spring(0.5, 0.7));
    // The change between solid and dashed shows at once, without waiting for the first phase
    // value.
    update();
}

void DropOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ui::ContinuousRoundedRect shape(QRectF(rect()), ui::Spacing::cornerRadius);
    shape.clip(painter);
    ui::StrokeStyle style;
    style.lineWidth = 2;
    style.cap = Qt::RoundCap;
    style.join = Qt::MiterJoin;
    style.miterLimit = 10;
    // On leaving, the stroke is solid immediately, so the phase runs back to 0 unseen.
    if (isTargeted_) {
        style.dash = {5, 10};
        style.dashPhase = phase_->value();
    }
    shape.stroke(painter, Qt::white, style);
}
