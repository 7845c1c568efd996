/*
 * Draws a star that acts as a link and opens the review page by mouse or keyboard. Entering or
 * leaving starts an animation of one number, 0 for gray and 1 for white; each new value asks for a
 * repaint, and painting computes the colour from it. The address goes to the opener given at
 * construction.
 */
#include "Marrowvane/shell/ReviewStar.h"

#include "Marrowvane/resources/LinkAddresses.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/SystemColor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int symbolSide = 16;
constexpr int edgePadding = 8; // above and to the trailing side
constexpr double hoverSeconds = 0.1;

QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

ReviewStar::ReviewStar(URLOpener openURL, QWidget* parent)
    : QWidget(parent), openURL_(std::move(openURL)), whiteness_(new ui::AnimatedValue(0, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Write a Review"));
    setToolTip(tr("Write a Review"));
    appkit::linkPointerStyle(*this);
    connect(whiteness_, &ui::AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

// 28 by 28: paintEvent then puts the symbol at x 28 - 8 - 16 = 4 and y 8, which leaves 4 free on
// the left and below, room for the focus frame that reaches 2 beyond the symbol.
QSize ReviewStar::sizeHint() const { return {symbolSide + edgePadding + 4, symbolSide + edgePadding + 4}; }

QColor ReviewStar::currentColor() const { return mix(ui::SystemColor::gray(), Qt::white, whiteness_->value()); }

void ReviewStar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect symbolRect(width() - edgePadding - symbolSide, edgePadding, symbolSide, symbolSide);
    painter.drawPixmap(symbolRect, ui::SymbolImage(QStringLiteral("star.fill"))
                                       .pixmap(symbolRect.size(), currentColor(), devicePixelRatioF()));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = symbolRect.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ReviewStar::setHovering(bool hovering) {
    if (hovering == isHovering_) return;
    isHovering_ = hovering;
    whiteness_->animateTo(hovering ? 1 : 0, ui::AnimationCurve::linear(hoverSeconds));
}

void ReviewStar::enterEvent(QEnterEvent*) { setHovering(true); }
void ReviewStar::leaveEvent(QEvent*) { setHovering(false); }

void ReviewStar::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the star opens nothing, so a press can still be taken back.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openReviewPage();
}

void ReviewStar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        openReviewPage();
    else
        QWidget::keyPressEvent(event);
}

void ReviewStar::openReviewPage() { openURL_(LinkAddresses::reviewURL()); }
