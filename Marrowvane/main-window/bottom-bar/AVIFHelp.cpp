/*
 * Shows a small clickable marker that opens a popup with a message and a mail link. Clicks on the
 * marker go to togglePopover, which decides between opening and closing; setPopoverPresented then
 * sizes, places and shows the popup, in that order. The popup can also be closed by the platform,
 * so an event filter notes the time of each hiding and togglePopover uses it to recognise the
 * click that did the closing. The link builds its mail address when it is clicked.
 */
#include "Marrowvane/main-window/bottom-bar/AVIFHelp.h"

#include "Marrowvane/resources/Bundle.h"
#include "Marrowvane/main-window/styles/HoverButtonStyle.h"
#include "Marrowvane/resources/LinkAddresses.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr int labelSpacing = 2;
constexpr int padding = 16;
constexpr int popoverGap = 6;
// A click that closes the popover reaches the marker just after; within this time it
// is that same click.
constexpr qint64 dismissalClickWindowMs = 250;

QFont footnoteFont() { return ui::TextStyle::font(ui::TextStyle::Style::footnote); }

// Writes false back when the platform closes the popover (a click elsewhere, Escape).
class PopoverDismissalWatcher : public QObject {
public:
    PopoverDismissalWatcher(QObject* parent, std::function<void()> dismissed)
        : QObject(parent), dismissed_(std::move(dismissed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Hide arrives for a closing through setPopoverPresented as well as for one by the
        // platform, so the callback runs in both cases.
        if (event->type() == QEvent::Hide)
            dismissed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> dismissed_;
};

} // namespace

// The initializers depend on the declaration order in the class: popover_ has to come before
// contactButton_, which takes it as its parent.
AVIFHelp::AVIFHelp(QWidget* parent)
    : QWidget(parent), button_(new StyledButton(std::make_shared<HoverButtonStyle>(), this)),
      popover_(new QFrame(this, Qt::Popup)),
      contactButton_(new StyledButton(std::make_shared<HoverButtonStyle>(), popover_)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_, 0, Qt::AlignCenter);

    // "BETA" and the flask, drawn as one label so the whole rectangle takes the click.
    const QString beta = tr("BETA");
    const QFont font = footnoteFont();
    const QFontMetrics metrics(font);
    // The symbol is sized from the capital letters, not the full line. With a cap height of 8 and
    // a text 30 wide, side is 11 and the label is 30 + 2 + 11 = 43 wide.
    const int side = metrics.capHeight() + 3;
    const int width = metrics.horizontalAdvance(beta) + labelSpacing + side;
    button_->setFont(font);
    button_->setText(beta);
    button_->setAccessibleName(tr("AVIF output is in beta"));
    button_->setTint(ui::SystemColor::secondaryLabel());
    // The painter runs long after this constructor has returned, so it holds copies of the text,
    // the font and the side.
    button_->setLabelPainter(QSizeF(width, metrics.height()), [beta, font, side](QPainter& painter,
                                                                                 const QRectF& rect,
                                                                                 const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        const QFontMetricsF m(font);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, beta);
        const QRectF symbol(rect.left() + m.horizontalAdvance(beta) + labelSpacing, rect.center().y() - side / 2.0,
                            side, side);
        const QPixmap pixmap = ui::SymbolImage(QStringLiteral("flask"))
                                   .pixmap(QSize(side, side), color, painter.device()->devicePixelRatioF());
        // The source rectangle is in the pixmap's own pixels, the target in points: at a pixel
        // ratio of 2 the larger pixmap still fills a square of side points.
        painter.drawPixmap(symbol, pixmap, QRectF(QPointF(), pixmap.size()));
    });
    connect(button_, &QAbstractButton::clicked, this, &AVIFHelp::togglePopover);

    popover_->setObjectName(QStringLiteral("AVIFHelpPopover"));
    popover_->setAccessibleName(tr("AVIF Support"));
    // The object name in the selector matters: QLabel is itself a QFrame, so a plain QFrame rule
    // would put the border around the message too.
    popover_->setStyleSheet(QStringLiteral("QFrame#AVIFHelpPopover { background: black; border: 1px solid #444; }"
                                           "QLabel { color: white; background: transparent; }"));
    popover_->setFixedWidth(popoverWidth);
    auto* content = new QVBoxLayout(popover_);
    content->setContentsMargins(padding, padding, padding, padding);
    content->setSpacing(padding);
    auto* message = new QLabel(tr("AVIF output support is still in development and known to be slow. If you "
                                  "experience any issues, please report them to me."),
                               popover_);
    message->setFont(ui::TextStyle::font(ui::TextStyle::Style::footnote, ui::TextStyle::Design::monospaced,
                                         QFont::Medium));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->addWidget(message);
    contactButton_->setText(tr("Contact Developer"));
    contactButton_->setAccessibleName(contactButton_->text());
    contactButton_->setTint(Theme::color());
    contactButton_->setFont(message->font());
    content->addWidget(contactButton_, 0, Qt::AlignLeft);
    connect(contactButton_, &QAbstractButton::clicked, this, &AVIFHelp::contactDeveloper);
    popover_->installEventFilter(new PopoverDismissalWatcher(this, [this] {
        lastDismissal_ = QDateTime::currentMSecsSinceEpoch();
    }));
}

AVIFHelp::~AVIFHelp() = default;

QSize AVIFHelp::sizeHint() const { return button_->sizeHint(); }

// Starts from the query the address already has, so its other items survive. addQueryItem appends,
// so a subject already in the address would not be replaced.
QUrl AVIFHelp::mailURL(const QUrl& contactURL, const QString& applicationName) {
    QUrl url = contactURL;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("subject"), applicationName + QStringLiteral(" | AVIF Support"));
    url.setQuery(query);
    return url;
}

QString AVIFHelp::applicationName() {
    // The bundle always has a name; the running application's is the fallback.
    const QString name = Bundle::bundleName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// The popup's visibility is the state itself; there is no separate flag that could fall out of
// step when the platform closes it.
bool AVIFHelp::isPopoverPresented() const { return popover_->isVisible(); }

void AVIFHelp::setPopoverPresented(bool presented) {
    if (presented == isPopoverPresented())
        return;
    if (!presented) {
        popover_->hide();
        return;
    }
    // The height follows the wrapped text at the fixed width.
    popover_->layout()->activate();
    // Has to come before placePopover, which works from the popup's width and height.
    popover_->resize(popoverWidth, popover_->layout()->totalHeightForWidth(popoverWidth));
    placePopover();
    popover_->show();
    contactButton_->setFocus(Qt::PopupFocusReason);
}

void AVIFHelp::togglePopover() {
    // If the popup was hidden at 1000 ms, a click at 1040 is 40 ms later and is ignored, while one
    // at 1300 opens it again. lastDismissal_ starts at 0, far in the past on the epoch clock, so
    // the first click is not held back.
    if (!isPopoverPresented() && QDateTime::currentMSecsSinceEpoch() - lastDismissal_ < dismissalClickWindowMs)
        return;
    setPopoverPresented(!isPopoverPresented());
}

void AVIFHelp::placePopover() {
    // Above the marker, centred on it (the marker sits at the bottom of the window);
    // below it when the screen has no room above.
    const QRect anchor(button_->mapToGlobal(QPoint()), button_->size());
    // With the marker centred at x 500 and its top at y 800, a popup 360 wide and 150 high goes to
    // x 500 - 180 = 320 and y 800 - 6 - 150 = 644.
    QPoint origin(anchor.center().x() - popover_->width() / 2, anchor.top() - popoverGap - popover_->height());
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (origin.y() < available.top())
            origin.setY(anchor.bottom() + popoverGap);
        // std::clamp needs its lower bound to be no greater than its upper one. The inner max
        // ensures that on a screen narrower than the popup, which is then aligned with the
        // screen's left edge.
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - popover_->width())));
    }
    popover_->move(origin);
}

void AVIFHelp::contactDeveloper() {
    QDesktopServices::openUrl(mailURL(LinkAddresses::contactURL(), applicationName()));
}
