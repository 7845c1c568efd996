/*
 * Builds a fixed-size window from three stacked parts, header, buttons and footer, and paints the
 * black ground and patterned header behind them. The constructor fills in missing environment
 * values first, because the parts read them while being built and their click handlers call them
 * later. The review star stands outside the layouts and is placed on every resize. The
 * acknowledgements sheet is made on demand, and its pointer doubles as the open or closed state.
 */
#include "Marrowvane/shell/AboutView.h"

#include "Marrowvane/shell/AcknowledgementsSheet.h"
#include "Marrowvane/main-window/styles/BackgroundHoverButtonStyle.h"
#include "Marrowvane/main-window/BackgroundPattern.h"
#include "Marrowvane/resources/Bundle.h"
#include "Marrowvane/resources/LinkAddresses.h"
#include "Marrowvane/shell/ReviewStar.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconSide = 128;
constexpr int patternInset = 8;
constexpr int footerPadding = 12;
constexpr int buttonColumnSpacing = 4;
constexpr int buttonVerticalPadding = 4;

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

AboutView::AboutView(Environment environment, QWidget* parent) : QWidget(parent), environment_(std::move(environment)) {
    // Only openURL gets a fallback here; openWindow has none, so the caller must supply it before
    // the formats button can be used.
    if (!environment_.openURL) environment_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (environment_.appVersion.isEmpty()) environment_.appVersion = Bundle::shortVersionString();
    if (environment_.appBundle.isEmpty()) environment_.appBundle = Bundle::version();

    setObjectName(QStringLiteral("about"));
    // The product's name is part of this title in every language.
    setWindowTitle(tr("About Marrowvane"));
    // Set before the parts are made, since makeHeader() takes the name's text colour from this
    // palette.
    QPalette palette = appkit::darkPalette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Highlight, Theme::color());
    setPalette(palette);
    // The widget is still hidden, so Qt holds the resize event back until it is shown; by then
    // star_ exists, which resizeEvent() relies on.
    setFixedSize(fixedSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ui::Spacing::standardSpacing);
    layout->addWidget(makeHeader());
    layout->addWidget(makeButtons());
    // Takes up the spare height, which keeps the footer at the bottom edge.
    layout->addStretch(1);
    layout->addWidget(makeFooter());
}

QWidget* AboutView::makeHeader() {
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("header"));
    auto* layout = new QVBoxLayout(header_);
    // Two standard vertical paddings, one after the other.
    const int padding = 2 * ui::Spacing::standardPadding;
    layout->setContentsMargins(0, padding, 0, padding);
    layout->setSpacing(ui::Spacing::standardSpacing);

    auto* icon = new QLabel(header_);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setAlignment(Qt::AlignCenter);
    // The size is in logical pixels: at a device pixel ratio of 2 the icon is rendered at up to
    // 256 x 256 and still takes up 128 x 128.
    icon->setPixmap(QIcon(QStringLiteral(":/icons/AppIcon.svg")).pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // The product's name, the same in every language.
    auto* name = makeLabel(QStringLiteral("Marrowvane"),
                           ui::TextStyle::font(ui::TextStyle::Style::title, ui::TextStyle::Design::standard, QFont::Bold),
                           palette().color(QPalette::WindowText), header_);
    texts->addWidget(name);
    //: %1 is the marketing version ("1.2"); the build number follows in brackets
    const QString versionText = tr("Version %1").arg(environment_.appVersion);
    // Both values are escaped because the label reads its text as markup. The two-argument arg()
    // fills both places in one pass, so a percent sign within a value is not taken for a
    // placeholder. Version 1.0.0 with build 7 reads "Version 1.0.0 (7)" in English.
    version_ = makeLabel(QStringLiteral("<span style=\"font-weight:600\">%1</span> "
                                        "<span style=\"font-weight:400\">(%2)</span>")
                             .arg(versionText.toHtmlEscaped(), environment_.appBundle.toHtmlEscaped()),
                         ui::TextStyle::font(ui::TextStyle::Style::body), ui::SystemColor::gray(), header_);
    version_->setObjectName(QStringLiteral("version"));
    version_->setTextFormat(Qt::RichText);
    version_->setContentsMargins(0, 1, 0, 0);
    texts->addWidget(version_);
    layout->addLayout(texts);

    // A child of the window and not of the header, in no layout: resizeEvent() sets its size and
    // position.
    star_ = new ReviewStar(environment_.openURL, this);
    star_->setObjectName(QStringLiteral("reviewStar"));
    return header_;
}

QWidget* AboutView::makeButtons() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(buttonColumnSpacing);
    StyledButton* formats = makeButton(tr("Supported Image Formats"), "supportedImageFormats");
    connect(formats, &StyledButton::clicked, this, [this] { environment_.openWindow(QStringLiteral("formats")); });
    StyledButton* acknowledgements = makeButton(tr("Acknowledgements"), "acknowledgements");
    connect(acknowledgements, &StyledButton::clicked, this, &AboutView::toggleAcknowledgements);
    // Each button has its own padded row, so two neighbours stand 12 pixels apart: 4 below the
    // first, 4 of column spacing and 4 above the second.
    for (StyledButton* button : {formats, acknowledgements}) {
        auto* padded = new QHBoxLayout;
        padded->setContentsMargins(ui::Spacing::standardPadding, buttonVerticalPadding, ui::Spacing::standardPadding,
                                   buttonVerticalPadding);
        padded->addWidget(button, 0, Qt::AlignCenter);
        layout->addLayout(padded);
    }
    return column;
}

// The window is only the first parent; adding the button's row to a part's layout moves the button
// into that part's widget.
StyledButton* AboutView::makeButton(const QString& title, const char* objectName) {
    auto* button = new StyledButton(std::make_shared<BackgroundHoverButtonStyle>(), this);
    button->setObjectName(QLatin1String(objectName));
    button->setText(title);
    button->setAccessibleName(title);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFont(ui::TextStyle::font(ui::TextStyle::Style::body, ui::TextStyle::Design::standard, QFont::Medium));
    button->setForeground(ui::SystemColor::secondaryLabel());
    return button;
}

QWidget* AboutView::makeFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    StyledButton* credit = makeButton(tr("Made for the Linux desktop"), "creditLink");
    connect(credit, &StyledButton::clicked, this, [this] { environment_.openURL(LinkAddresses::websiteURL()); });
    StyledButton* heart = makeButton(QStringLiteral("❤️"), "heartLink");
    // Replaces the accessible name that makeButton() took from the title, as an emoji tells a
    // screen reader nothing of where the link leads.
    heart->setAccessibleName(tr("Development Journal"));
    heart->setToolTip(tr("Development Journal"));
    connect(heart, &StyledButton::clicked, this, [this] { environment_.openURL(LinkAddresses::journalURL()); });
    for (StyledButton* link : {credit, heart}) {
        auto* padded = new QHBoxLayout;
        padded->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
        padded->addWidget(link);
        layout->addLayout(padded);
        // The stretch between the two links pushes them to opposite edges.
        if (link == credit) layout->addStretch(1);
    }
    return footer;
}

// A non-null sheet_ means the sheet is open. Accepting it leads through its done() to `closed`,
// which clears the pointer, so the next call builds a new sheet.
void AboutView::toggleAcknowledgements() {
    if (sheet_) {
        sheet_->accept();
        return;
    }
    sheet_ = new AcknowledgementsSheet(this);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet deletes itself after closing, so the pointer must be cleared here or the next
    // toggle would use a destroyed object.
    connect(sheet_, &AcknowledgementsSheet::closed, this, [this] { sheet_ = nullptr; });
    sheet_->open();
}

void AboutView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    star_->resize(star_->sizeHint());
    // Against the top right corner: a star 60 wide would start at x = 260 in the 320-wide window.
    star_->move(width() - star_->width(), 0);
    // Siblings made later stack above earlier ones, so the star is raised to stay on top.
    star_->raise();
}

// Paints from back to front: black ground, header gradient, pattern, hairline. The header widget
// fills no background of its own, so what is drawn here shows behind its labels.
void AboutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect header = header_->geometry();
    QLinearGradient gradient(header.topLeft(), header.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0));
    gradient.setColorAt(1, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    painter.fillRect(header, gradient);
    // Made at the screen's pixel ratio and laid 8 pixels inside the header on each side, which
    // leaves a rim of plain gradient.
    QPixmap tile = QPixmap::fromImage(BackgroundPattern::tile(devicePixelRatioF()));
    painter.drawTiledPixmap(header.adjusted(patternInset, patternInset, -patternInset, -patternInset), tile);
    // The hairline along the header's lower edge.
    painter.fillRect(QRect(header.left(), header.bottom(), header.width(), 1), QColor(255, 255, 255, 26));
}
