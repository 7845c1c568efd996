#pragma once

#include <QPointF>

namespace ui {

// How a view comes and goes: moved in from an offset, faded in, grown from a scale
// factor, or any combination. Progress 1 is the view in place; insertion runs from 0
// to 1 and removal plays the same transition in reverse, from 1 to 0.
class Transition {
public:
    // Where the view stands at a progress of the transition.
    struct State {
        QPointF offset;
        double opacity = 1;
        double scale = 1;
    };

    static Transition identity() { return {}; }
    static Transition move(QPointF offset);
    static Transition opacity();
    static Transition scale(double fromFactor);

    // Both transitions at once: offsets add, opacities and scales multiply.
    Transition combined(const Transition& other) const;

    State at(double progress) const;

private:
    QPointF offset_;
    bool fades_ = false;
    double fromScale_ = 1;
};

} // namespace ui
