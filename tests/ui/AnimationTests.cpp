#include "platform/ui/AnimatedValue.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Spring.h"
#include "platform/ui/Transition.h"
#include "platform/ui/TransitionPlayer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

double peak(const ui::Spring& spring) {
    double highest = 0;
    for (double t = 0; t < spring.settlingDuration(); t += 0.001)
        highest = std::max(highest, spring.value(t));
    return highest;
}

} // namespace

// The response is the period of the undamped oscillation: an undamped spring is back
// at its start after one response and furthest out after half of it.
TEST(Spring, ResponseIsTheUndampedPeriod) {
    const ui::Spring undamped(0.5, 0);
    EXPECT_NEAR(undamped.value(0.5), 0.0, 1e-9);
    EXPECT_NEAR(undamped.value(0.25), 2.0, 1e-9);
}

TEST(Spring, DampingDecidesOvershootAndEveryKindSettles) {
    struct Row {
        double damping;
        bool overshoots;
    };
    for (const Row row : {Row{0.7, true}, Row{0.85, true}, Row{1.0, false}, Row{1.5, false}}) {
        const ui::Spring spring(0.5, row.damping);
        EXPECT_EQ(spring.value(0), 0.0);
        EXPECT_EQ(peak(spring) > 1.0 + 1e-3, row.overshoots) << "damping " << row.damping;
        const double end = spring.settlingDuration();
        for (double t = end; t < end + 2; t += 0.01)
            ASSERT_NEAR(spring.value(t), 1.0, 1e-3) << "damping " << row.damping << " at " << t;
    }
    // Response 0.5, damping 0.7: settled within about half a second, not seconds.
    EXPECT_LT(ui::Spring(0.5, 0.7).settlingDuration(), 1.0);
}

TEST(AnimationCurve, EndsAtOneAfterItsDuration) {
    for (const ui::AnimationCurve& curve : {ui::AnimationCurve::defaultAnimation(), ui::AnimationCurve::linear(0.5),
                                            ui::AnimationCurve::spring(0.5, 0.7)}) {
        EXPECT_EQ(curve.progress(0), 0.0);
        EXPECT_EQ(curve.progress(curve.durationMs() / 1000.0), 1.0);
    }
    EXPECT_DOUBLE_EQ(ui::AnimationCurve::linear(0.5).progress(0.25), 0.5);
}

// A new target starts from what is shown, so an interrupted change never jumps.
TEST(AnimatedValue, RetargetingStartsFromTheShownValue) {
    ui::AnimatedValue value(0);
    QList<double> seen;
    QObject::connect(&value, &ui::AnimatedValue::valueChanged, [&](double v) { seen.append(v); });
    value.animateTo(100, ui::AnimationCurve::linear(2.0));
    QTest::qWait(300);
    const double midway = value.value();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    seen.clear();
    value.animateTo(0, ui::AnimationCurve::linear(2.0));
    QTRY_VERIFY(!seen.isEmpty());
    EXPECT_LE(seen.first(), midway);
    EXPECT_GT(seen.first(), midway / 2); // no jump back to the start
    QSignalSpy finished(&value, &ui::AnimatedValue::finished);
    EXPECT_TRUE(finished.wait(5000));
    EXPECT_EQ(value.value(), 0.0);
    EXPECT_FALSE(value.isAnimating());
}

TEST(Transition, CombinedTransitionsAddOffsetsAndMultiplyTheRest) {
    const ui::Transition transition = ui::Transition::move({0, -24})
                                          .combined(ui::Transition::opacity())
                                          .combined(ui::Transition::scale(0.00001));
    const ui::Transition::State away = transition.at(0);
    EXPECT_EQ(away.offset, QPointF(0, -24));
    EXPECT_EQ(away.opacity, 0.0);
    EXPECT_NEAR(away.scale, 0.00001, 1e-12);
    const ui::Transition::State half = transition.at(0.5);
    EXPECT_EQ(half.offset, QPointF(0, -12));
    EXPECT_DOUBLE_EQ(half.opacity, 0.5);
    const ui::Transition::State placed = transition.at(1);
    EXPECT_EQ(placed.offset, QPointF(0, 0));
    EXPECT_EQ(placed.opacity, 1.0);
    EXPECT_EQ(placed.scale, 1.0);
    EXPECT_EQ(ui::Transition::move({0, 100}).combined(ui::Transition::move({10, 0})).at(0).offset, QPointF(10, 100));
}

// Removal plays the transition backwards, then hides the widget and runs the step
// after it; a shown widget is drawn without any effect once the transition is done.
TEST(TransitionPlayer, RemovalReversesThenHides) {
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->hide();
    parent.show();
    ui::TransitionPlayer player(*child, ui::Transition::opacity().combined(ui::Transition::move({0, 100})));
    player.insert(ui::AnimationCurve::linear(0.1));
    EXPECT_TRUE(child->isVisible());
    EXPECT_NE(child->graphicsEffect(), nullptr);
    QTRY_COMPARE(player.progress(), 1.0);
    QTRY_VERIFY(child->graphicsEffect() == nullptr);

    bool removed = false;
    player.remove(ui::AnimationCurve::linear(1.0), [&] { removed = true; });
    EXPECT_TRUE(child->isVisible());
    QTest::qWait(150);
    EXPECT_GT(player.progress(), 0.0);
    EXPECT_LT(player.progress(), 1.0);
    QTRY_VERIFY(removed);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->graphicsEffect(), nullptr);
}
