/*
 * Shows a line of text and animates the part that changes. setText() keeps the old text beside the
 * new one and runs a value from 0 to 1; each step repaints, and painting splits both texts into a
 * shared beginning, two differing middles and a shared end. The middles slide and fade past each
 * other while the end moves to its new place. When the value arrives, the old text is replaced by
 * the new one and the label is drawn as plain text.
 */
#include "platform/ui/RollingDigitsLabel.h"

#include "platform/ui/AnimatedValue.h"

#include <QEvent>
#include <QPainter>

namespace ui {

RollingDigitsLabel::RollingDigitsLabel(QWidget* parent)
    : QWidget(parent), roll_(new AnimatedValue(1.0, this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(roll_, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(roll_, &AnimatedValue::finished, this, [this] {
        previous_ = text_;
        update();
    });
}

void RollingDigitsLabel::setText(const QString& text) {
    if (text == text_)
        return;
    // A change during a roll starts from the text that was arriving, not from the one that was
    // leaving.
    previous_ = text_;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    if (isVisible() && !previous_.isEmpty() && !text.isEmpty()) {
        // The rewind to 0 has to come first: at rest the value and its target are both 1, and
        // animateTo(1.0) would return without doing anything.
        roll_->setValue(0.0);
        roll_->animateTo(1.0);
    } else {
        // setValue() does not emit finished(), so the old text has to be brought level by hand
        // here.
        roll_->setValue(1.0);
        previous_ = text;
    }
    update();
}

void RollingDigitsLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void RollingDigitsLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

QColor RollingDigitsLabel::color() const { return color_.isValid() ? color_ : palette().color(QPalette::WindowText); }

bool RollingDigitsLabel::isRolling() const { return roll_->isAnimating(); }

QSize RollingDigitsLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize RollingDigitsLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void RollingDigitsLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

// "199 px" to "200 px" gives an empty prefix, the middles "199" and "200", and the suffix " px".
RollingDigitsLabel::Parts RollingDigitsLabel::split(const QString& oldText, const QString& newText) {
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may use only what the prefix has left. From "11" to "111" the prefix takes both
    // characters, so the suffix stays empty and the new middle is "1"; otherwise the parts would
    // overlap.
    while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    return {newText.left(prefix), oldText.mid(prefix, oldText.size() - prefix - suffix),
            newText.mid(prefix, newText.size() - prefix - suffix), newText.right(suffix)};
}

void RollingDigitsLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const double progress = roll_->value();
    const Parts parts = split(previous_, text_);
    const bool rolling = progress < 1.0 && previous_ != text_;

    const double oldWidth = metrics.horizontalAdvance(previous_);
    const double newWidth = metrics.horizontalAdvance(text_);
    // The width grows or shrinks with the roll, so right-aligned and centred text glides instead
    // of jumping.
    const double width = rolling ? oldWidth + (newWidth - oldWidth) * progress : newWidth;
    double x = 0;
    if (alignment_ & Qt::AlignRight)
        x = this->width() - width;
    else if (alignment_ & Qt::AlignHCenter)
        x = (this->width() - width) / 2;
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();

    if (!rolling) {
        painter.drawText(QPointF(x, baseline), text_);
        return;
    }
    const double prefixWidth = metrics.horizontalAdvance(parts.prefix);
    const double oldMiddleWidth = metrics.horizontalAdvance(parts.oldMiddle);
    const double newMiddleWidth = metrics.horizontalAdvance(parts.newMiddle);
    const double middleWidth = oldMiddleWidth + (newMiddleWidth - oldMiddleWidth) * progress;
    // With a height of 20, direction up and progress 0.25, the old middle stands 5 above the
    // baseline and the new one 15 below it.
    const double travel = metrics.height() * (direction_ == Direction::up ? 1 : -1);

    painter.drawText(QPointF(x, baseline), parts.prefix);
    painter.save();
    // The clip is as wide as the wider middle, so neither is cut at the side before it has rolled
    // through.
    painter.setClipRect(QRectF(x + prefixWidth, 0, std::max(oldMiddleWidth, newMiddleWidth), height()));
    QColor fading = color();
    fading.setAlphaF(fading.alphaF() * (1 - progress));
    painter.setPen(fading);
    painter.drawText(QPointF(x + prefixWidth, baseline - travel * progress), parts.oldMiddle);
    QColor arriving = color();
    arriving.setAlphaF(arriving.alphaF() * progress);
    painter.setPen(arriving);
    painter.drawText(QPointF(x + prefixWidth, baseline + travel * (1 - progress)), parts.newMiddle);
    painter.restore();
    // Drawn after the clip is lifted, at the interpolated middle width, so it slides along as the
    // middle changes width.
    painter.drawText(QPointF(x + prefixWidth + middleWidth, baseline), parts.suffix);
}

} // namespace ui
