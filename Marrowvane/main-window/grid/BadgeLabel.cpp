/*
 * Draws a short text on a filled, rounded plate in the theme colour. The text lives in a child
 * label that setText either updates, so that it rolls, or replaces, so that it appears at once.
 * The label must therefore be fully set up again by makeLabel each time, and label_ must not be
 * kept by others across a setText call.
 */
#include "Marrowvane/main-window/grid/BadgeLabel.h"

#include "Marrowvane/resources/Theme.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/Spacing.h"

#include <QEvent>
#include <QPainter>

namespace {

// Dark text where the badge colour is light, so the figures stay readable on any theme.
QColor textColour(const QColor& badge) {
    // The weights add up to 1 and green counts most: pure green gives 0.7152 and dark text, pure
    // red 0.2126 and light text.
    const double luminance = 0.2126 * badge.redF() + 0.7152 * badge.greenF() + 0.0722 * badge.blueF();
    return luminance > 0.45 ? QColor(0, 0, 0, 230) : QColor(255, 255, 255, 240);
}

} // namespace

BadgeLabel::BadgeLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    makeLabel();
}

void BadgeLabel::makeLabel() {
    delete label_;
    label_ = new ui::RollingDigitsLabel(this);
    label_->setFont(font());
    label_->setColor(textColour(Theme::color()));
    label_->setAlignment(Qt::AlignCenter);
    // Replacing the label does not resize the badge, so no resizeEvent can be relied on to place
    // the new one.
    label_->setGeometry(rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding));
    // A child added to a parent that is already visible stays hidden until it is shown.
    label_->show();
}

QString BadgeLabel::text() const {
    return label_->text();
}

void BadgeLabel::setText(const QString& text, bool rolls) {
    if (text == label_->text())
        return;
    // A fresh label shows its first text at once.
    if (!rolls)
        makeLabel();
    label_->setText(text);
    setAccessibleName(text);
    // The size policy is fixed, so the layout must ask for sizeHint again to fit the new text.
    updateGeometry();
}

QSize BadgeLabel::sizeHint() const {
    return label_->sizeHint() + QSize(2 * horizontalPadding, 2 * verticalPadding);
}

void BadgeLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label_->setGeometry(rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding));
}

void BadgeLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        label_->setFont(font());
        updateGeometry();
    }
}

void BadgeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::ContinuousRoundedRect(QRectF(rect()), ui::Spacing::cornerRadius).fill(painter, Theme::color());
}
