/*
 * Builds a window-modal dialog of fixed width with a title, the thanks and one button, then fixes
 * its height to what that content needs. OK and Escape both end in done(), the one place where
 * `closed` is emitted, so the owner can rely on that signal to forget the sheet.
 */
#include "Marrowvane/shell/AcknowledgementsSheet.h"

#include "Marrowvane/resources/Theme.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Names of the libraries the application links, as their projects write them.
const QString AcknowledgementsSheet::acknowledgements = QStringLiteral(
    "→ libvips\n"
    "With libheif, libwebp, libavif, libaom, Exiv2, poppler and cairo: thank you for every format, fast.\n"
    "\n"
    "→ Qt\n"
    "Thank you for the windows, the controls and all in between.");

AcknowledgementsSheet::AcknowledgementsSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("acknowledgementsSheet"));
    setWindowTitle(tr("Acknowledgements"));
    // Blocks input to the parent window only, not to the application's other windows.
    setWindowModality(Qt::WindowModal);
    QPalette palette = appkit::darkPalette();
    palette.setColor(QPalette::Highlight, Theme::color());
    setPalette(palette);
    setFixedWidth(fixedWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::Spacing::standardPadding, ui::Spacing::standardPadding, ui::Spacing::standardPadding,
                               ui::Spacing::standardPadding);
    layout->setSpacing(ui::Spacing::standardSpacing);

    auto* title = new QLabel(tr("Acknowledgements"), this);
    title->setFont(ui::TextStyle::font(ui::TextStyle::Style::body, ui::TextStyle::Design::standard, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 0, 0, ui::Spacing::standardPadding);
    layout->addWidget(title);

    auto* body = new QLabel(acknowledgements, this);
    body->setObjectName(QStringLiteral("acknowledgementsText"));
    // Plain text keeps the string's newlines as line breaks and reads nothing in it as markup.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    // A fixed width lets the wrapped text report its true height.
    body->setFixedWidth(fixedWidth - 2 * ui::Spacing::standardPadding);
    QPalette gray = body->palette();
    gray.setColor(QPalette::WindowText, ui::SystemColor::gray());
    body->setPalette(gray);
    layout->addWidget(body);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // Enter presses this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Measured last, when every widget is in the layout; earlier, the hint would leave out
    // whatever was still to be added.
    setFixedHeight(sizeHint().height());
}

// The base call hides the dialog and, with delete-on-close set, only schedules its deletion, so
// the object still exists when the signal is emitted.
void AcknowledgementsSheet::done(int result) {
    QDialog::done(result);
    emit closed();
}
