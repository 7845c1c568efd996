#pragma once

namespace ui {

// A damped spring given the way views name it: `response` is the period of the
// undamped oscillation in seconds, `dampingFraction` the ratio to critical damping
// (below 1 it overshoots and settles, 1 is critical, above 1 creeps). A spring moves
// from 0 to 1 and is treated as settled once it stays within 0.1 % of 1.
class Spring {
public:
    constexpr Spring(double response, double dampingFraction)
        : response_(response > 0 ? response : 1e-3), dampingFraction_(dampingFraction > 0 ? dampingFraction : 0) {}

    double response() const { return response_; }
    double dampingFraction() const { return dampingFraction_; }

    // The spring's position at a time after release: 0 at 0, tending to 1.
    double value(double seconds) const;
    // The time after which the spring is settled; an undamped spring never settles
    // and is cut after ten periods.
    double settlingDuration() const;

private:
    double response_;
    double dampingFraction_;
};

} // namespace ui
