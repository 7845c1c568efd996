/*
 * Builds one window and reuses it for each state of an update check. The constructor creates every
 * widget once; showChecking and showResult then switch what is visible, both going through
 * setTexts, which resets the shared button box, progress bar and notes. That reset has to come
 * first, since it would wipe buttons or notes set up before it. The cancel callback is kept while
 * a check is shown and dropped when a result arrives.
 */
#include "platform/updater/UpdateDialog.h"

#include "platform/appkit/DarkAppearance.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace updater {
namespace {

// Side of the icon in device-independent pixels; the constructor passes the screen's pixel ratio
// along so the pixmap stays sharp on high-density displays.
constexpr int iconSide = 64;

} // namespace

// An empty openURL is replaced by one that hands the page to the desktop's browser, so openURL_
// can be called without a check.
UpdateDialog::UpdateDialog(URLOpener openURL, QWidget* parent)
    : QDialog(parent),
      openURL_(openURL ? std::move(openURL) : URLOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {
    setObjectName(QStringLiteral("softwareUpdate"));
    setWindowTitle(tr("Software Update"));
    appkit::applyDarkAppearance(*this);
    setMinimumWidth(440);

    icon_ = new QLabel(this);
    const QIcon appIcon = QApplication::windowIcon();
    icon_->setPixmap(appIcon.pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
    icon_->setAlignment(Qt::AlignTop);

    headline_ = new QLabel(this);
    headline_->setObjectName(QStringLiteral("headline"));
    QFont bold = headline_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    headline_->setFont(bold);
    // Plain text here and on the message keeps Qt from guessing that a string is rich text;
    // version strings from the feed and error messages end up in these labels.
    headline_->setTextFormat(Qt::PlainText);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator, as there is no measurable
    // progress.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(tr("Checking for updates"));
    // Notes come from the feed: shown as plain text, never as markup or links.
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setReadOnly(true);
    notes_->setAccessibleName(tr("Release notes"));
    notes_->setMinimumHeight(140);
    buttons_ = new QDialogButtonBox(this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(headline_);
    texts->addWidget(message_);
    texts->addWidget(progress_);
    // The stretch of 1 gives extra height to the notes when the user enlarges the window.
    texts->addWidget(notes_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons_);
}

QString UpdateDialog::headline() const { return headline_->text(); }
QString UpdateDialog::message() const { return message_->text(); }
// isVisible is also false while the dialog itself is not on screen, so notes are reported only for
// a shown dialog.
QString UpdateDialog::notes() const { return notes_->isVisible() ? notes_->toPlainText() : QString(); }

// Returns the dialog to a bare state: clear() deletes the old buttons along with their
// connections. Callers add buttons and show the progress bar or notes afterwards.
void UpdateDialog::setTexts(const QString& headline, const QString& message) {
    headline_->setText(headline);
    message_->setText(message);
    buttons_->clear();
    progress_->hide();
    notes_->hide();
}

void UpdateDialog::showChecking(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    setTexts(tr("Checking for updates…"), QString());
    // The message is empty in this state, so its label is hidden; showResult has to show it again.
    message_->hide();
    progress_->show();
    QPushButton* cancelButton = buttons_->addButton(QDialogButtonBox::Cancel);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (cancel_) cancel_();
        reject();
    });
}

void UpdateDialog::showResult(const UpdateCheckResult& result) {
    cancel_ = nullptr;
    const QString name = QCoreApplication::applicationName();
    message_->show();
    switch (result.kind) {
    case UpdateCheckResult::Kind::upToDate: {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the application's
        // name would not be replaced.
        setTexts(tr("You’re up to date!"),
                 //: %1 is the application's name, %2 its version
                 tr("%1 %2 is currently the newest version available.").arg(name, result.currentVersion));
        buttons_->addButton(QDialogButtonBox::Ok)->setDefault(true);
        break;
    }
    case UpdateCheckResult::Kind::updateAvailable: {
        //: %1 is the application's name
        setTexts(tr("A new version of %1 is available!").arg(name),
                 //: %1 is the application's name, %2 the new version, %3 the running version
                 tr("%1 %2 is now available — you have %3. Your package manager or the download page has it.")
                     .arg(name, result.newest.displayVersion, result.currentVersion));
        // With empty notes the field stays hidden, as setTexts left it.
        if (!result.newest.notes.isEmpty()) {
            notes_->setPlainText(result.newest.notes);
            notes_->show();
        }
        QPushButton* open = buttons_->addButton(tr("Open Download Page"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openDownloadPage"));
        open->setDefault(true);
        // The page is copied into the lambda because the click comes long after the reference to
        // result may have ended.
        connect(open, &QPushButton::clicked, this, [this, page = result.newest.downloadPage] { openURL_(page); });
        buttons_->addButton(tr("Later"), QDialogButtonBox::RejectRole);
        break;
    }
    case UpdateCheckResult::Kind::failed: {
        setTexts(tr("The update check failed."), result.errorMessage);
        buttons_->addButton(QDialogButtonBox::Ok)->setDefault(true);
        break;
    }
    }
    // The button box outlives each result, so without UniqueConnection every further result would
    // add another connection to the same slots.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept, Qt::UniqueConnection);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject, Qt::UniqueConnection);
    // Widgets were shown or hidden above, so the window is fitted to what is left.
    adjustSize();
}

} // namespace updater
