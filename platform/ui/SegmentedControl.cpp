/*
 * Draws a row of equally wide text segments on a rounded track and lets the user choose one by
 * mouse or keyboard. Size, painting and hit testing share segmentRect(), so what is drawn and what
 * can be clicked agree. Mouse and keys go through setCurrentIndex(), which checks the index,
 * updates the accessible description, repaints and then emits the change.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Spacing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace ui {
namespace {

constexpr int inset = 2;
constexpr int textPadding = 14;
constexpr qreal trackRadius = 6;

} // namespace

SegmentedControl::SegmentedControl(QStringList segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
    setFocusPolicy(Qt::StrongFocus);
    setFont(TextStyle::font(TextStyle::Style::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Assistive technologies read the chosen segment with the control's name.
    if (!segments_.isEmpty()) setAccessibleDescription(segments_.first());
}

void SegmentedControl::setCurrentIndex(int index) {
    // Out-of-range values are ignored rather than clamped. The key handler relies on this: Left on
    // the first segment asks for -1 and nothing happens, and so does End on an empty control.
    if (index < 0 || index >= segments_.size() || index == current_) return;
    current_ = index;
    setAccessibleDescription(segments_[index]);
    update();
    emit currentIndexChanged(index);
}

// The widest text sets the width for all segments, so choosing another one does not change the
// layout.
int SegmentedControl::segmentWidth() const {
    int widest = 0;
    for (const QString& segment : segments_) widest = std::max(widest, fontMetrics().horizontalAdvance(segment));
    return widest + 2 * textPadding;
}

QSize SegmentedControl::sizeHint() const {
    return {int(segments_.size()) * segmentWidth() + 2 * inset, std::max(ui::Spacing::controlHeight, fontMetrics().height() + 8)};
}

// With a widest text of 46 a segment is 46 + 28 = 74 wide, and segment 1 starts at 2 + 74 = 76.
// Three segments then need 3 * 74 + 4 = 226, as sizeHint() returns.
QRect SegmentedControl::segmentRect(int index) const {
    const int width = segmentWidth();
    return {inset + index * width, inset, width, this->height() - 2 * inset};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ContinuousRoundedRect(rect(), trackRadius).fill(painter, QColor(255, 255, 255, 26));
    // Taking the inset off the radius keeps the highlight's corners in line with those of the
    // track around it.
    if (!segments_.isEmpty())
        ContinuousRoundedRect(segmentRect(current_), trackRadius - inset).fill(painter, QColor(255, 255, 255, 64));
    for (int index = 0; index < segments_.size(); ++index) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(segmentRect(index), Qt::AlignCenter, segments_[index]);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = segmentRect(current_);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    // Segments touch without overlapping, so at most one matches; a press on the track's thin
    // border selects nothing.
    for (int index = 0; index < segments_.size(); ++index) {
        if (segmentRect(index).contains(event->position().toPoint())) setCurrentIndex(index);
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: setCurrentIndex(current_ - 1); break;
    case Qt::Key_Right: setCurrentIndex(current_ + 1); break;
    case Qt::Key_Home: setCurrentIndex(0); break;
    case Qt::Key_End: setCurrentIndex(int(segments_.size()) - 1); break;
    // Other keys go to the base class, which lets them travel on to the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace ui
