/*
 * A button drawn as a rounded box with the current value's name and a chevron, which opens a menu
 * it owns. Subclasses supply the name through valueName() and call valueDidChange() when it
 * changes; nothing is cached, so measuring and painting both ask for it afresh. Clicks and the
 * opening keys meet in openMenu(), which leaves the placement to popUp().
 */
#include "Marrowvane/main-window/bottom-bar/MenuBoxButton.h"

#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/KeyboardFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace {

const QString chevronSymbol = QStringLiteral("chevron.up.chevron.down");

// Derives the chevron from the capitals' height, at three quarters as wide as high. A cap height
// of 9 gives a side of 11 and, with integer division, a width of 8; multiplying first matters, as
// 3 / 4 alone would be 0.
QSize chevronSize(const QFontMetrics& metrics) {
    const int side = metrics.capHeight() + 2;
    return {side * 3 / 4, side};
}

} // namespace

MenuBoxButton::MenuBoxButton(QWidget* parent) : QAbstractButton(parent), menu_(new QMenu(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyMenuStyle(*menu_);
    appkit::linkPointerStyle(*this);
    connect(this, &QAbstractButton::clicked, this, &MenuBoxButton::openMenu);
}

// The theme colour is written into the style sheet as text, so a menu keeps the colours of the
// moment this was called and must be styled again to take up others.
void MenuBoxButton::applyMenuStyle(QMenu& menu) {
    const QString theme = Theme::color().name();
    menu.setStyleSheet(QStringLiteral("QMenu { background: black; border: 1px solid white; color: %1; padding: 4px 0; }"
                                      "QMenu::item { padding: 4px 20px 4px 12px; background: transparent; }"
                                      "QMenu::item:selected { background: %1; color: black; }"
                                      "QMenu::item:disabled { color: %2; }"
                                      "QMenu::separator { height: 1px; background: #555; margin: 4px 8px; }"
                                      "QMenu::right-arrow { width: 8px; height: 8px; }")
                           .arg(theme, ui::SystemColor::gray().name()));
    menu.setFont(ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold));
}

QFont MenuBoxButton::labelFont() const {
    return ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold);
}

// The trailing space is the gap between name and chevron. paintEvent() measures the same string,
// so a change to one must be made in the other or the chevron leaves its reserved place.
int MenuBoxButton::labelWidth() const {
    const QFontMetrics metrics(labelFont());
    return metrics.horizontalAdvance(valueName() + QLatin1Char(' ')) + chevronSize(metrics).width();
}

QSize MenuBoxButton::sizeHint() const { return {labelWidth() + 2 * horizontalPadding, ui::Spacing::controlHeight}; }

QSize MenuBoxButton::minimumSizeHint() const { return sizeHint(); }

// The new name may be wider or narrower, so the layout has to ask for the size hint again before a
// repaint is enough.
void MenuBoxButton::valueDidChange() {
    setAccessibleDescription(valueName());
    updateGeometry();
    update();
}

void MenuBoxButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset puts the outline's centre line on pixel centres, which keeps a one
    // pixel line sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ui::ContinuousRoundedRect shape(box, ui::Spacing::cornerRadius);
    shape.fill(painter, Qt::black);
    shape.stroke(painter, Qt::white, ui::StrokeStyle{});
    if (showsFocusRing_ && hasFocus()) {
        // The focus ring lies one pixel further in than the box, and its radius is one smaller so
        // that the two curves run parallel at the corners.
        const ui::ContinuousRoundedRect ring(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), ui::Spacing::cornerRadius - 1);
        ui::StrokeStyle focusStroke;
        focusStroke.lineWidth = 1.5;
        ring.stroke(painter, Theme::color(), focusStroke);
    }

    const QColor color = isEnabled() ? Theme::color() : ui::SystemColor::gray();
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    const QString text = valueName() + QLatin1Char(' ');
    // Centres the capitals rather than the full line height. With a height of 28 and a cap height
    // of 8 the baseline is at 18, leaving 10 pixels above and below the letters.
    const int baseline = (height() + metrics.capHeight()) / 2;
    painter.drawText(horizontalPadding, baseline, text);

    const QSize chevron = chevronSize(metrics);
    const QPoint chevronOrigin(horizontalPadding + metrics.horizontalAdvance(text), (height() - chevron.height()) / 2);
    painter.drawPixmap(chevronOrigin, ui::SymbolImage(chevronSymbol).pixmap(chevron, color, devicePixelRatioF()));
}

void MenuBoxButton::keyPressEvent(QKeyEvent* event) {
    // These keys open the menu at once and go no further; others, such as Space, keep the base
    // class's handling, where a completed press arrives through clicked.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openMenu();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MenuBoxButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void MenuBoxButton::focusInEvent(QFocusEvent* event) {
    // Whether the ring shows is decided once, when focus arrives, so focus gained by other means
    // than the keyboard leaves the button without one.
    showsFocusRing_ = ui::isKeyboardFocus(*event);
    QAbstractButton::focusInEvent(event);
}

void MenuBoxButton::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QAbstractButton::focusOutEvent(event);
}

void MenuBoxButton::openMenu() {
    // popup(), not exec(): the menu runs in the application's own event loop, so the
    // window keeps painting and a test can drive the open menu.
    popUp(*menu_, *this);
}

// Places the menu above the anchor if it fits there, otherwise below. For a menu 120 high and an
// anchor 28 high on a screen starting at 0, an anchor at 500 puts the menu's top at 378; an anchor
// at 100 would need -22, so the menu opens at 130.
void MenuBoxButton::popUp(QMenu& menu, QWidget& anchor) {
    constexpr int gap = 2;
    const QPoint topLeft = anchor.mapToGlobal(QPoint(0, 0));
    // The size hint stands in for the real height, since the menu has not been laid out on screen
    // yet.
    const int height = menu.sizeHint().height();
    const QScreen* screen = anchor.screen();
    // With no screen to measure against, the menu goes above.
    const bool roomAbove = !screen || topLeft.y() - gap - height >= screen->availableGeometry().top();
    menu.popup(roomAbove ? QPoint(topLeft.x(), topLeft.y() - gap - height)
                         : QPoint(topLeft.x(), topLeft.y() + anchor.height() + gap));
}
