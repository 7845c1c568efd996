/*
 * Paints the divider's bar and handle and turns mouse and key input into calls on the compare
 * view. The view owns the divider's position and the dragging and long-press flags, and it calls
 * place to move this widget; what is kept here is the press point, whether the drag has begun, the
 * focus ring and the cached handle pictures. A press leads to moves and then a release, and the
 * release must clear whatever the press and the moves set in the view.
 */
#include "Marrowvane/main-window/compare/CompareDivider.h"

#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/PointerStyle.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/DropShadow.h"
#include "platform/ui/Spacing.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The handle's shadows reach this far; the widget is wider than the bar by that much.
constexpr qreal kShadowMargin = 6;
constexpr qreal kHeldScale = 0.98;
// A press that has moved between 4 and 10 is in neither state: it has lost the held look but does
// not drag yet.
constexpr qreal kDragDistance = 10;    // before the divider follows the pointer
constexpr qreal kPressSlop = 4;        // before a press no longer counts as held
constexpr double kKeyStep = 0.05;

// Draws two columns of four dots centred in the handle. The grip measures 2 * 4 + 4 = 12 by 4 * 4
// + 3 * 8 = 40, which leaves 6 at the sides and 12 above and below in a 24 by 64 handle. A light
// copy one lower goes under each dark dot as its lower edge.
void paintGrip(QPainter& painter, const QRectF& handle) {
    constexpr qreal dot = 4, columnSpacing = 4, rowSpacing = 8;
    const qreal gripWidth = 2 * dot + columnSpacing, gripHeight = 4 * dot + 3 * rowSpacing;
    const QPointF origin = handle.center() - QPointF(gripWidth / 2, gripHeight / 2);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 4; ++row) {
            const QRectF circle(origin + QPointF(column * (dot + columnSpacing), row * (dot + rowSpacing)),
                                QSizeF(dot, dot));
            painter.setBrush(QColor(255, 255, 255, 153));
            painter.drawEllipse(circle.translated(0, 1));
            painter.setBrush(QColor(0, 0, 0, 179));
            painter.drawEllipse(circle);
        }
    }
}

} // namespace

CompareDivider::CompareDivider(CompareView& view) : QWidget(&view), view_(view) {
    setFocusPolicy(Qt::TabFocus);
    // Moves over the divider still tell the view where the pointer hovers.
    setMouseTracking(true);
    setAccessibleName(tr("Divider"));
    setAccessibleDescription(
        tr("Drag to compare the original with the converted image; Left and Right arrows move it."));
    appkit::setPointerStyle(*this, appkit::PointerStyle::grabIdle);
}

// The widget is ceil(24 + 2 * 6) = 36 wide, so x = 100 puts its left edge at 82. The position is
// rounded to whole units, so the bar can sit up to half a unit off x.
void CompareDivider::place(double x, int height) {
    const int width = int(std::ceil(handleSize.width() + 2 * kShadowMargin));
    setGeometry(int(std::lround(x - width / 2.0)), 0, width, height);
}

QRectF CompareDivider::handleRect() const {
    const QPointF centre = QRectF(rect()).center();
    return {centre - QPointF(handleSize.width() / 2, handleSize.height() / 2), handleSize};
}

bool CompareDivider::isHeld() const { return view_.isDragging() || view_.isDetectingLongPress(); }

// The widget is wider than what can be grabbed: of its 36 units the bar takes 16 to 20 and the
// handle 6 to 30, and the shadow margin does not count.
bool CompareDivider::hits(QPointF point) const {
    const QRectF bar(width() / 2.0 - barWidth / 2, 0, barWidth, height());
    return bar.contains(point) || handleRect().contains(point);
}

void CompareDivider::updatePointer() {
    appkit::setPointerStyle(*this, isHeld() ? appkit::PointerStyle::grabActive : appkit::PointerStyle::grabIdle);
    update();
}

// The handle with its shadows, drawn once per look and pixel ratio: blurring every
// frame of a drag would cost more than the rest of the divider.
const QPixmap& CompareDivider::handlePixmap(bool held) {
    const qreal ratio = devicePixelRatioF();
    // A different pixel ratio, as on another screen, makes both cached looks useless, so both are
    // dropped; each is drawn again when next asked for.
    if (ratio != handleRatio_) {
        handle_[0] = handle_[1] = QPixmap();
        handleRatio_ = ratio;
    }
    QPixmap& pixmap = handle_[held ? 1 : 0];
    if (!pixmap.isNull())
        return pixmap;
    const QSizeF canvas = handleSize + QSizeF(2 * kShadowMargin, 2 * kShadowMargin);
    // The pixmap is sized in device pixels: 36 by 76 units at ratio 2 become 72 by 152. Setting
    // the ratio next lets the drawing below go on in units.
    pixmap = QPixmap((canvas * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF full(QPointF(kShadowMargin, kShadowMargin), handleSize);
    const qreal scale = held ? kHeldScale : 1.0;
    const QSizeF scaled = handleSize * scale;
    // The held handle shrinks about the centre of an unchanged canvas, so paintEvent places both
    // looks at the same point.
    const QRectF handle(full.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    const QPainterPath shape = ui::ContinuousRoundedRect(handle, ui::Spacing::cornerRadius * scale).path();
    ui::DropShadow(Qt::black, 1).paint(painter, shape);
    ui::DropShadow(QColor(0, 0, 0, 128), 3).paint(painter, shape);
    painter.fillPath(shape, Theme::color());
    QLinearGradient sheen(handle.topLeft(), handle.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 51));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(shape, sheen);
    painter.setPen(Qt::NoPen);
    painter.save();
    // Scales the dots about the handle's centre, so the grip shrinks with the handle; paintGrip
    // itself works with fixed dot sizes.
    painter.translate(handle.center());
    painter.scale(scale, scale);
    painter.translate(-handle.center());
    paintGrip(painter, handle);
    painter.restore();
    return pixmap;
}

void CompareDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar ends where the view's rounded corners cut it.
    const QRectF viewRect(QPointF(-x(), -y()), QSizeF(view_.size()));
    // The view's rectangle was moved into this widget's coordinates first, so the curve falls
    // where the view's own corners are.
    ui::ContinuousRoundedRect(viewRect, ui::Spacing::cornerRadius).clip(painter);
    painter.fillRect(QRectF(width() / 2.0 - barWidth / 2, 0, barWidth, height()), Theme::color());
    const QRectF handle = handleRect();
    // The pixmap includes the shadow margin, so it starts that much above and left of the handle.
    painter.drawPixmap(handle.topLeft() - QPointF(kShadowMargin, kShadowMargin), handlePixmap(isHeld()));
    if (showsFocus_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ui::ContinuousRoundedRect(handle.adjusted(-3, -3, 3, 3), ui::Spacing::cornerRadius + 3).path());
    }
}

void CompareDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hits(event->position())) {
        event->ignore();
        return;
    }
    pressLocation_ = event->position();
    isDragStarted_ = false;
    view_.setDetectingLongPress(true);
    updatePointer();
}

void CompareDivider::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves without a press; ignoring them lets them go on to the
    // view.
    if (!pressLocation_) {
        event->ignore();
        return;
    }
    // The press point is in the divider's own coordinates, which travel with it. Once it follows
    // the pointer this distance can shrink again, so isDragStarted_ stays set until the release
    // instead of being worked out anew on each move.
    const qreal distance = QLineF(*pressLocation_, event->position()).length();
    if (distance > kPressSlop && view_.isDetectingLongPress())
        view_.setDetectingLongPress(false);
    if (distance >= kDragDistance)
        isDragStarted_ = true;
    // The view expects the pointer in its own coordinates and centres the divider there, so the
    // divider jumps to the pointer when the drag begins.
    if (isDragStarted_)
        view_.dragDivider(mapToParent(event->position()));
    updatePointer();
}

void CompareDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressLocation_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressLocation_.reset();
    view_.setDetectingLongPress(false);
    // The view is told of an end only when a drag began, and the flag is cleared in the same step.
    if (std::exchange(isDragStarted_, false))
        view_.endDividerDrag();
    updatePointer();
}

void CompareDivider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: view_.nudgeDivider(-kKeyStep); break;
    case Qt::Key_Right: view_.nudgeDivider(kKeyStep); break;
    // A full width passes the edge from any position and the view clamps it: from 0.3, End asks
    // for 1.3 and stops at the right inset.
    case Qt::Key_Home: view_.nudgeDivider(-1); break;
    case Qt::Key_End: view_.nudgeDivider(1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// The ring shows only for focus that came from the keyboard; a click on the handle
// does not take focus at all (Tab focus only).
void CompareDivider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    showsFocus_ = true;
    update();
}

void CompareDivider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    showsFocus_ = false;
    update();
}
