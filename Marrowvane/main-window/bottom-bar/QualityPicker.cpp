/*
 * Turns presses, drags and keys into a bar number from 1 to 10 and writes a tenth of it to the
 * bound quality. Each of these routes ends in chooseBar and setValue, which decides on the tick,
 * writes and refreshes. Painting and key steps start from litBars, so they follow the binding even
 * when something else has changed it.
 */
#include "Marrowvane/main-window/bottom-bar/QualityPicker.h"

#include "Marrowvane/resources/Sound.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/KeyboardFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

} // namespace

QualityPicker::QualityPicker(Binding<double> quality, HapticFeedbackManager haptic, QWidget* parent)
    : QWidget(parent), quality_(std::move(quality)), haptic_(haptic) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Quality"));
    appkit::linkPointerStyle(*this);
    refresh();
}

// The position is clamped before the cast because converting an out-of-range floating-point value
// to an integer is undefined. 9.5 gives 9 / 10 + 1 = bar 1, 10 gives bar 2, -25 ends at bar 1 and
// 150 at bar 10.
int QualityPicker::barForDragLocation(qreal x) {
    const auto whole = static_cast<long long>(std::trunc(std::clamp(x, -1e9, 1e9)));
    return static_cast<int>(std::clamp<long long>(whole / 10 + 1, 1, barCount));
}

int QualityPicker::barForClickLocation(qreal x) {
    if (x < 0)
        return 0;
    // Each slot is a bar and the gap after it, 10 points in all. At 12.5 the slot is 1 and the
    // offset 2.5, so bar 2 is hit; at 9.5 the offset is past the bar's 9 points, so the result is
    // 0.
    const int slot = static_cast<int>(x) / (barWidth + barSpacing);
    const bool inBar = x - slot * (barWidth + barSpacing) < barWidth;
    return slot < barCount && inBar ? slot + 1 : 0;
}

int QualityPicker::barLeft(int bar) { return (bar - 1) * (barWidth + barSpacing); }

// The thresholds are computed just as chooseBar computes its values, so a chosen bar lights
// exactly without rounding trouble. A quality of 0.75 lights 7 bars, anything below 0.1 or NaN
// none, and anything above 1 all ten.
int QualityPicker::litBars(double quality) {
    int lit = 0;
    for (int bar = 1; bar <= barCount; ++bar) {
        if (quality >= double(bar) / 10.0)
            lit = bar;
    }
    return lit;
}

QSize QualityPicker::sizeHint() const { return {barCount * barWidth + (barCount - 1) * barSpacing, ui::Spacing::controlHeight}; }

void QualityPicker::refresh() {
    setAccessibleDescription(tr("%1 of %2").arg(litBars(quality_.get())).arg(barCount));
    update();
}

void QualityPicker::setValue(double value) {
    // The old value has to be read before the write, or no change could be detected. NaN counts as
    // a change.
    const double current = quality_.get();
    if (current != value || std::isnan(current) || std::isnan(value))
        haptic_.perform(&Sound::tick());
    quality_.set(value);
    refresh();
}

void QualityPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::ContinuousRoundedRect shape(QRectF(rect()), ui::Spacing::cornerRadius);
    painter.save();
    shape.clip(painter);
    painter.fillRect(rect(), Qt::black);
    const QColor theme = Theme::color();
    QColor dim = theme;
    dim.setAlphaF(0.3f);
    const int lit = litBars(quality_.get());
    for (int bar = 1; bar <= barCount; ++bar) {
        const QRect area(barLeft(bar), 0, barWidth, height());
        painter.fillRect(area, bar <= lit ? theme : dim);
    }
    // Ends the clip to the rounded shape, which would otherwise cut into the border drawn next.
    painter.restore();
    const ui::ContinuousRoundedRect border(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::Spacing::cornerRadius);
    border.stroke(painter, showsFocusRing_ && hasFocus() ? theme : QColor(Qt::white), ui::StrokeStyle{});
}

// A press alone chooses nothing; the move or release that follows decides whether it is a click or
// a drag.
void QualityPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressOrigin_ = event->position();
    isDragging_ = false;
}

void QualityPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!pressOrigin_)
        return;
    const QPointF moved = event->position() - *pressOrigin_;
    // The distance counts in both directions: 6 across and 8 down make 10 and start a drag. Once
    // started, it stays a drag even if the pointer returns to its origin.
    if (!isDragging_ && std::hypot(moved.x(), moved.y()) < minimumDragDistance)
        return;
    isDragging_ = true;
    chooseBar(barForDragLocation(event->position().x()));
}

void QualityPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressOrigin_)
        return QWidget::mouseReleaseEvent(event);
    if (isDragging_) {
        // The end of a drag writes its last value once more (without a tick).
        chooseBar(barForDragLocation(event->position().x()));
    } else if (const int bar = barForClickLocation(event->position().x()); bar > 0 && rect().contains(event->pos())) {
        chooseBar(bar);
    }
    pressOrigin_.reset();
    isDragging_ = false;
}

void QualityPicker::keyPressEvent(QKeyEvent* event) {
    // Steps start from the lit bars, so 0.75 goes to 0.8 or 0.6. With no bar lit, Left still
    // chooses bar 1, as the keys never write less than 0.1.
    const int lit = litBars(quality_.get());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: chooseBar(std::max(1, lit - 1)); break;
    case Qt::Key_Right:
    case Qt::Key_Up: chooseBar(std::min(barCount, lit + 1)); break;
    case Qt::Key_Home: chooseBar(1); break;
    case Qt::Key_End: chooseBar(barCount); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void QualityPicker::focusInEvent(QFocusEvent* event) {
    showsFocusRing_ = ui::isKeyboardFocus(*event);
    QWidget::focusInEvent(event);
}

void QualityPicker::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QWidget::focusOutEvent(event);
}
