/*
 * Turns a Look into a fixed-size, checkable button. setLook passes the title, checked state and
 * text colour to the base button and gives it a label painter, and paintEvent lays the active
 * background under what the base class then draws. Both painting paths read look_ when they run,
 * so size and content stay in step as long as changes come through setLook.
 */
#include "Marrowvane/main-window/bottom-bar/SwitchSegment.h"

#include "Marrowvane/main-window/styles/StandardButtonStyle.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Spacing.h"

#include <QPainter>

namespace {

} // namespace

SwitchSegment::SwitchSegment(QWidget* parent) : StyledButton(std::make_shared<StandardButtonStyle>(), parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCheckable(true);
}

QFont SwitchSegment::labelFont() {
    return ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold);
}

void SwitchSegment::setLook(Look look) {
    look_ = std::move(look);
    setText(look_.title);
    setAccessibleName(look_.title);
    setChecked(look_.isSelected);
    setForeground(look_.isSelected ? look_.activeForeground : ui::SystemColor::gray());
    const QSize label = look_.labelStyle.sizeFor(look_.title, look_.iconName, labelFont());
    const QSizeF padded(label.width() + look_.leadingPadding + look_.trailingPadding, look_.height);
    // The padding is taken off again here, so the label is centred between the paddings, not in
    // the whole segment.
    setLabelPainter(padded, [this](QPainter& painter, const QRectF& rect, const QColor& color) {
        const QRect area = rect.toRect().adjusted(look_.leadingPadding, 0, -look_.trailingPadding, 0);
        look_.labelStyle.draw(painter, area, look_.title, look_.iconName, labelFont(), color);
    });
}

void SwitchSegment::paintEvent(QPaintEvent* event) {
    if (look_.isSelected) {
        // This painter ends with the block, before the base class paints: a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The control's capsule rounds the outer corners of the end segments.
        if (parentWidget())
            ui::ContinuousRoundedRect(QRectF(parentWidget()->rect()).translated(-pos()), ui::Spacing::cornerRadius).clip(painter);
        painter.fillRect(rect(), look_.activeBackground);
    }
    StyledButton::paintEvent(event);
}
