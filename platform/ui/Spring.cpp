/*
 * Evaluates a damped harmonic oscillator in closed form, so a position can be asked for at any
 * time and in any order, without stepping a simulation. The value is 1 minus the remaining
 * displacement, which has one formula for each damping range. The settling time starts from an
 * exponential estimate and is then checked against the value itself.
 */
#include "platform/ui/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr double settledWithin = 1e-3;

} // namespace

double Spring::value(double seconds) const {
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response_;
    const double zeta = dampingFraction_;
    double displacement;
    if (zeta < 1) {
        const double dampedOmega = omega * std::sqrt(1 - zeta * zeta);
        displacement = std::exp(-zeta * omega * seconds) *
                       (std::cos(dampedOmega * seconds) + zeta * omega / dampedOmega * std::sin(dampedOmega * seconds));
    } else if (zeta == 1) {
        displacement = std::exp(-omega * seconds) * (1 + omega * seconds);
    } else {
        // Both exponents are negative; the slow one lies nearer zero and outlasts the other. At
        // time 0 the quotient is 1, so the motion starts at 0.
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double fast = -zeta * omega - root;
        const double slow = -zeta * omega + root;
        displacement = (fast * std::exp(slow * seconds) - slow * std::exp(fast * seconds)) / (fast - slow);
    }
    return 1 - displacement;
}

double Spring::settlingDuration() const {
    const double omega = 2 * std::numbers::pi / response_;
    if (dampingFraction_ <= 0)
        return 10 * response_;
    // The envelope of the displacement bounds it; for overdamped springs the slow
    // exponent governs.
    double rate = dampingFraction_ * omega;
    if (dampingFraction_ > 1)
        rate = omega * (dampingFraction_ - std::sqrt(dampingFraction_ * dampingFraction_ - 1));
    // Solves exp(-rate * t) = 0.001. Response 0.5 with damping 1 gives a rate of 12.57 and 0.55 s,
    // raised to 0.82 s below.
    double duration = -std::log(settledWithin) / rate;
    if (dampingFraction_ == 1)
        duration *= 1.5; // the (1 + wt) factor of critical damping
    // Step forward until the spring really stays inside the band.
    const double step = response_ / 100;
    double t = duration;
    for (int i = 0; i < 1000 && std::abs(1 - value(t)) > settledWithin; ++i)
        t += step;
    return std::max(t, response_ / 4);
}

} // namespace ui
