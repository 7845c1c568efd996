#pragma once

#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Transition.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ui {

class AnimatedValue;

// Shows and hides one widget through a Transition: `insert` shows it and plays the
// transition forward, `remove` plays it in reverse and then hides the widget (and
// calls the given step, for example to delete it). A removal that starts during an
// insertion turns back from where the widget stands. While nothing runs the widget is
// drawn without an effect, so a shown widget costs nothing extra.
class TransitionPlayer : public QObject {
    Q_OBJECT
public:
    TransitionPlayer(QWidget& widget, Transition transition, QObject* parent = nullptr);

    void insert(const AnimationCurve& curve = AnimationCurve::defaultAnimation());
    void remove(const AnimationCurve& curve = AnimationCurve::defaultAnimation(),
                std::function<void()> afterRemoval = {});
    // Shows or hides the widget: insert when true, remove when false.
    void setPresent(bool present, const AnimationCurve& curve = AnimationCurve::defaultAnimation());

    bool isPresent() const { return present_; }
    // The transition's progress being shown: 1 in place, 0 gone.
    double progress() const;

private:
    void apply(double progress);
    void settle();

    QPointer<QWidget> widget_;
    Transition transition_;
    AnimatedValue* progress_;
    bool present_;
    std::function<void()> afterRemoval_;
};

} // namespace ui
