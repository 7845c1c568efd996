/*
 * Paints the caption from a cached image instead of drawing text on every paint. The setters drop
 * that image and ask for a repaint, and the next paint event rebuilds it: the text is first
 * rasterised at device resolution, then passed through the pixellate shader if an argument is set.
 */
#include "Marrowvane/main-window/bottom-bar/ColumnCaption.h"

#include "platform/shaders/Pixellate.h"
#include "platform/shaders/ShaderLayer.h"
#include "platform/shaders/ShaderRenderer.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

ColumnCaption::ColumnCaption(const QString& text, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

ColumnCaption::~ColumnCaption() = default;

QFont ColumnCaption::captionFont() {
    return ui::TextStyle::font(ui::TextStyle::Style::body, ui::TextStyle::Design::monospaced, QFont::Medium);
}

// Unlike the other two setters this one also calls updateGeometry(), because the size hint is
// measured from the text; strike-out and pixellation leave the size as it is.
void ColumnCaption::setText(const QString& text) {
    text_ = text.toUpper();
    rendered_ = {};
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void ColumnCaption::setStruckThrough(bool struckThrough) {
    if (struckThrough == struckThrough_)
        return;
    struckThrough_ = struckThrough;
    rendered_ = {};
    update();
}

void ColumnCaption::setPixellateArgument(std::optional<float> argument) {
    // No argument and an argument of 0 count as different, since only the former skips the shader.
    if (argument == pixellateArgument_)
        return;
    pixellateArgument_ = argument;
    rendered_ = {};
    update();
}

QSize ColumnCaption::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    return {metrics.horizontalAdvance(text_) + 2, metrics.height()};
}

QImage ColumnCaption::renderText() const {
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 60 by 20 caption at ratio 2 gets 120 by 40. Setting
    // the ratio on the image lets the painter below keep to widget coordinates.
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = captionFont();
    font.setStrikeOut(struckThrough_);
    painter.setFont(font);
    painter.setPen(ui::SystemColor::gray());
    painter.drawText(QRectF(QPointF(), QSizeF(size())), Qt::AlignCenter, text_);
    return image;
}

QImage ColumnCaption::renderCaption() {
    const QImage text = renderText();
    if (!pixellateArgument_)
        return text;
    if (!renderer_)
        renderer_ = std::make_unique<shaders::ShaderRenderer>(1);
    const float amount = *pixellateArgument_;
    QImage result = renderer_->renderLayerEffect(shaders::ShaderLayer(text), [amount](QVector2D position,
                                                                                       const shaders::ShaderLayer& layer) {
        return shaders::pixellate(position, layer, amount);
    });
    // The ratio is carried over from the source so that the result is drawn at the widget's size,
    // not at its size in device pixels.
    result.setDevicePixelRatio(text.devicePixelRatio());
    return result;
}

void ColumnCaption::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // Comparing device pixel sizes catches a resize as well as a move to a screen with another
    // ratio, neither of which goes through a setter.
    if (rendered_.isNull() || rendered_.size() != (QSizeF(size()) * ratio).toSize())
        rendered_ = renderCaption();
    QPainter painter(this);
    painter.drawImage(QPointF(), rendered_);
}
