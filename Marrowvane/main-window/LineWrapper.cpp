/*
 * Paints a dashed line and moves its dashes while the Progress object is converting. A change of
 * isConverting goes to startFreshLine and a show event to runPhaseAction; both end in the same
 * check of the current state, which either drops the animation or makes sure one is running. The
 * animation writes phase_ and asks for a repaint, and paintEvent passes phase_ on to DottedLine.
 */
#include "Marrowvane/main-window/LineWrapper.h"

#include "Marrowvane/main-window/DottedLine.h"
#include "Marrowvane/model/Progress.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// One dash period (6 drawn, 6 left out): the loop from 0 to -12 is seamless.
constexpr double marchDistance = -12;
constexpr int marchDurationMs = 500;
// The cast drops any fraction of the rise; the 2 extra points make up for that and leave room for
// half the line width.
constexpr int overhang = static_cast<int>(DottedLine::rise) + 2;

} // namespace

ContentView::LineWrapper::LineWrapper(Progress& progress, QWidget* parent) : QWidget(parent), progress_(progress) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(&progress_, &Progress::isConvertingChanged, this, &LineWrapper::startFreshLine);
}

// The animation is a child, so the base class deletes it after this class's own members are gone;
// stopping it here ends its ticks before that.
ContentView::LineWrapper::~LineWrapper() {
    if (marching_)
        marching_->stop();
}

// The widget grows upwards and lineRect takes the same overhang off again. With an overhang of 58,
// a line at y 100 and 3 high gives a widget at y 42, 61 high, whose lineRect starts at 58 and is 3
// high.
void ContentView::LineWrapper::setLineRect(const QRect& rect) {
    setGeometry(rect.adjusted(0, -overhang, 0, 0));
}

QRectF ContentView::LineWrapper::lineRect() const { return QRectF(0, overhang, width(), height() - overhang); }

bool ContentView::LineWrapper::isMarching() const {
    return marching_ && marching_->state() == QAbstractAnimation::Running;
}

void ContentView::LineWrapper::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    runPhaseAction();
}

void ContentView::LineWrapper::startFreshLine() {
    // A fresh line: the old one's animation goes with it, and the new one starts from
    // the rest phase as it appears.
    stopMarching();
    runPhaseAction();
    update();
}

void ContentView::LineWrapper::stopMarching() {
    if (marching_) {
        marching_->stop();
        delete marching_;
    }
    phase_ = 0;
}

void ContentView::LineWrapper::runPhaseAction() {
    if (!progress_.isConverting()) {
        stopMarching();
        update();
        return;
    }
    // Showing the widget again during a conversion keeps the running animation instead of adding a
    // second one that would also write phase_.
    if (isMarching())
        return;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(marchDistance);
    animation->setDuration(marchDurationMs);
    // Constant speed matters here: any easing would show as a change of pace at each seam of the
    // loop.
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        phase_ = value.toDouble();
        update();
    });
    marching_ = animation;
    animation->start();
}

void ContentView::LineWrapper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DottedLine line;
    line.phase = phase_;
    line.lineWidth = 2;
    line.dash = {6, 6};
    line.draw(painter, lineRect(), Qt::white);
}
