/*
 * Measures, paints and tracks the state of a button whose look comes from a ButtonStyle. Each
 * paint gathers the pressed, hover and colour state into a ButtonStyleConfiguration and hands it
 * to the style's makeBody, which can call back into drawLabel for the content. Pointer, focus and
 * hide events change the state that the next paint reads. labelSize and drawLabel work out the
 * same layout separately, so a change to the symbol's size or spacing must be made in both.
 */
#include "Marrowvane/main-window/styles/StyledButton.h"

#include "Marrowvane/main-window/styles/ButtonStyle.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/PointerStyle.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/KeyboardFocus.h"

#include <QFocusEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal symbolSpacing = 4;

} // namespace

StyledButton::StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : QToolButton(parent), style_(std::move(style)), hoverProgress_(new ui::AnimatedValue(0, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Painting reads the hover progress afresh, so each step of the animation has to ask for a
    // repaint.
    connect(hoverProgress_, &ui::AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    applyPointer();
}

StyledButton::~StyledButton() = default;

// The pointer and the size hint both depend on the style, so they are refreshed along with the
// drawing.
void StyledButton::setButtonStyle(std::shared_ptr<const ButtonStyle> style) {
    style_ = std::move(style);
    applyPointer();
    updateGeometry();
    update();
}

void StyledButton::setSymbol(const QString& name) {
    symbol_ = name;
    // Text-only buttons leave the symbol out, so that mode is changed here; a mode such as
    // icon-only set beforehand is kept.
    if (toolButtonStyle() == Qt::ToolButtonTextOnly)
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    updateGeometry();
    update();
}

// The size comes from the caller because a painted label cannot be measured. An empty painter
// brings the text and symbol back.
void StyledButton::setLabelPainter(QSizeF size, LabelPainter painter) {
    customLabelSize_ = size;
    labelPainter_ = std::move(painter);
    updateGeometry();
    update();
}

void StyledButton::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

void StyledButton::setForeground(const QColor& color) {
    foreground_ = color;
    update();
}

void StyledButton::applyPointer() {
    appkit::setPointerStyle(*this, style_ && style_->tracksHover() ? appkit::PointerStyle::link
                                                                    : appkit::PointerStyle::standard);
}

QSizeF StyledButton::labelSize() const {
    if (labelPainter_)
        return customLabelSize_;
    const QFontMetricsF metrics(font());
    const bool drawsSymbol = !symbol_.isEmpty() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    const bool drawsText = !text().isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
    qreal width = 0;
    if (drawsSymbol)
        width += metrics.height();
    if (drawsText)
        width += metrics.horizontalAdvance(text()) + (drawsSymbol ? symbolSpacing : 0);
    // The symbol is a square of the font's height. With a height of 16 and a text 40.3 wide, the
    // width is 16 + 40.3 + 4 = 60.3, rounded up to 61 so that the text still fits.
    return {std::ceil(width), std::ceil(metrics.height())};
}

QSize StyledButton::sizeHint() const {
    const QMarginsF padding = style_ ? style_->padding() : QMarginsF();
    const QSizeF label = labelSize();
    return QSizeF(label.width() + padding.left() + padding.right(), label.height() + padding.top() + padding.bottom())
        .toSize();
}

void StyledButton::drawLabel(QPainter& painter, const QRectF& rect, const QColor& color) const {
    if (labelPainter_) {
        labelPainter_(painter, rect, color);
        return;
    }
    const QFontMetricsF metrics(font());
    const bool drawsSymbol = !symbol_.isEmpty() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    const bool drawsText = !text().isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
    qreal x = rect.left();
    if (drawsSymbol) {
        const qreal side = metrics.height();
        const QRectF symbolRect(x, rect.center().y() - side / 2, side, side);
        const QPixmap pixmap = ui::SymbolImage(symbol_).pixmap(QSize(qRound(side), qRound(side)), color,
                                                               devicePixelRatioF());
        // The source rectangle is in the pixmap's own pixels, so the whole pixmap is fitted to the
        // symbol's square on a high-density screen too.
        painter.drawPixmap(symbolRect, pixmap, QRectF(QPointF(), pixmap.size()));
        x += side + symbolSpacing;
    }
    if (drawsText) {
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set before the style draws, so the label, any highlight and the focus ring all fade
    // together.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QMarginsF padding = style_ ? style_->padding() : QMarginsF();
    const QRectF bounds = QRectF(rect());
    const QSizeF label = labelSize();
    QRectF labelRect(QPointF(), label);
    // Centres the label in what the padding leaves, so a button stretched by its layout keeps its
    // label in the middle.
    labelRect.moveCenter(bounds.marginsRemoved(padding).center());

    ButtonStyleConfiguration configuration;
    configuration.bounds = bounds;
    configuration.labelRect = labelRect;
    configuration.isPressed = isDown();
    configuration.isHovering = isHovering_;
    configuration.hoverProgress = hoverProgress_->value();
    // An unset colour is invalid, which selects the fallback at each paint; a later theme or
    // palette change is then picked up.
    configuration.tint = tint_.isValid() ? tint_ : Theme::color();
    configuration.foreground = foreground_.isValid() ? foreground_ : palette().color(QPalette::WindowText);
    configuration.drawLabel = [this](QPainter& p, const QRectF& r, const QColor& c) { drawLabel(p, r, c); };
    if (style_)
        style_->makeBody(painter, configuration);

    if (showsFocusRing_ && hasFocus()) {
        QColor ring = configuration.tint;
        ring.setAlphaF(0.8);
        ui::StrokeStyle stroke;
        stroke.lineWidth = 1.5;
        // The inset is half the 1.5 line width, which keeps the whole stroke inside the widget,
        // where it is not clipped.
        ui::ContinuousRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), 4).stroke(painter, ring, stroke);
    }
}

void StyledButton::setHovering(bool hovering) {
    if (hovering == isHovering_)
        return;
    isHovering_ = hovering;
    // The progress is animated only for styles that track hover; the flag itself changes at once
    // for every style.
    if (style_ && style_->tracksHover())
        hoverProgress_->animateTo(hovering ? 1.0 : 0.0);
    update();
}

void StyledButton::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QToolButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QToolButton::leaveEvent(event);
}

void StyledButton::focusInEvent(QFocusEvent* event) {
    // Focus gained by a click leaves the ring off; the reason carried by the event decides.
    showsFocusRing_ = ui::isKeyboardFocus(*event);
    QToolButton::focusInEvent(event);
}

void StyledButton::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QToolButton::focusOutEvent(event);
}

void StyledButton::hideEvent(QHideEvent* event) {
    // The hover state starts off each time the button is shown.
    isHovering_ = false;
    // Set directly, as a fade would run while the button is out of sight.
    hoverProgress_->setValue(0);
    QToolButton::hideEvent(event);
}
