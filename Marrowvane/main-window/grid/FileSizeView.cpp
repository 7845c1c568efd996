/*
 * Shows a file's size, an arrow and the size after conversion in one row. newSize_ and failed_
 * hold the state; setNewSize and setFailed ignore a value that is already set, otherwise they
 * update the badge and then the accessible name. The original size is written once, in the
 * constructor.
 */
#include "Marrowvane/main-window/grid/FileSizeView.h"

#include "Marrowvane/main-window/grid/BadgeLabel.h"
#include "platform/appkit/ByteCountFormatter.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/SystemColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {
// Shown as it is, in every language.
const QString arrow = QStringLiteral(" → ");
const QString unknown = QStringLiteral("...");
} // namespace

FileSizeView::FileSizeView(qint64 originalSize, std::optional<qint64> newSize, QWidget* parent)
    : QWidget(parent), originalSize_(originalSize), newSize_(newSize), original_(new ui::RollingDigitsLabel(this)),
      badge_(new BadgeLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    original_->setColor(ui::SystemColor::primaryLabel());
    original_->setText(sizeText(originalSize_, QLocale()));
    auto* between = new QLabel(arrow, this);
    between->setAccessibleName(tr("after conversion"));
    row->addWidget(original_);
    row->addWidget(between);
    row->addWidget(badge_);
    row->addStretch();
    // There is no earlier number to count from, so the first text is set without rolling.
    badge_->setText(newSize_ ? sizeText(*newSize_, QLocale()) : unknown, false);
    updateAccessibleName();
}

QString FileSizeView::sizeText(qint64 bytes, const QLocale& locale) {
    return appkit::ByteCountFormatter::fileString(bytes, locale);
}

QString FileSizeView::originalText() const {
    return original_->text();
}

QString FileSizeView::newText() const {
    return badge_->text();
}

void FileSizeView::setNewSize(std::optional<qint64> size) {
    if (size == newSize_)
        return;
    // Only a number that follows a number rolls; "..." comes and goes at once.
    const bool rolls = size.has_value() && newSize_.has_value();
    // Overwritten only after `rolls` has read the old value: 2000 to 1500 rolls, none to 1500 does
    // not.
    newSize_ = size;
    badge_->setText(size ? sizeText(*size, QLocale()) : unknown, rolls);
    updateAccessibleName();
}

void FileSizeView::setFailed(bool failed) {
    if (failed == failed_)
        return;
    failed_ = failed;
    // Only hides the badge; its text stays and newText() still returns it.
    badge_->setVisible(!failed);
    updateAccessibleName();
}

// Reads the texts back from the labels, so callers set those first. A failure takes precedence
// over a size that is already known.
void FileSizeView::updateAccessibleName() {
    if (failed_)
        setAccessibleName(tr("%1, conversion failed").arg(original_->text()));
    else
        setAccessibleName(newSize_ ? tr("%1, after conversion %2").arg(original_->text(), badge_->text())
                                   : tr("%1, size after conversion not yet known").arg(original_->text()));
}
