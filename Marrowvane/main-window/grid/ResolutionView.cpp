/*
 * Shows a source size and, when the converted size differs, an arrow and a badge with the new one.
 * The constructor and setSizes() both end in showSizes(), which writes the texts, decides whether
 * the badge's figures roll and builds the accessible name. It reads the badge's earlier visibility
 * before changing it, so the order of its steps matters.
 */
#include "Marrowvane/main-window/grid/ResolutionView.h"

#include "Marrowvane/main-window/grid/BadgeLabel.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/SystemColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace {

// Format 'f' with no decimals keeps large values written out; the default format would turn
// 1234567 into exponent notation.
QString wholeNumber(double value, const QLocale& locale) {
    // std::round takes halves away from zero; toString copes with NaN and infinities.
    return locale.toString(std::round(value), 'f', 0);
}

} // namespace

ResolutionView::ResolutionView(Size before, Size after, QWidget* parent)
    : QWidget(parent), before_(before), after_(after), beforeLabel_(new ui::RollingDigitsLabel(this)),
      arrow_(new QLabel(QStringLiteral(" → "), this)), afterBadge_(new BadgeLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    beforeLabel_->setColor(ui::SystemColor::primaryLabel());
    row->addWidget(beforeLabel_);
    row->addWidget(arrow_);
    row->addWidget(afterBadge_);
    row->addStretch();
    // Called directly because setSizes() would find the sizes unchanged and return without writing
    // any text.
    showSizes(false);
}

QString ResolutionView::text(Size size, const QLocale& locale) {
    return tr("%1 x %2").arg(wholeNumber(size.width, locale), wholeNumber(size.height, locale));
}

bool ResolutionView::showsAfter(Size before, Size after) {
    // A NaN side compares unequal, so it counts as different.
    return after.width != before.width || after.height != before.height;
}

QString ResolutionView::beforeText() const {
    return beforeLabel_->text();
}

QString ResolutionView::afterText() const {
    // Asks whether the badge itself is hidden within this row, so the answer holds even while the
    // whole row is not on screen.
    return afterBadge_->isVisibleTo(this) ? afterBadge_->text() : QString();
}

void ResolutionView::setSizes(Size before, Size after) {
    if (before == before_ && after == after_)
        return;
    // Must be worked out before after_ is overwritten. A change of the source size alone does not
    // make the badge roll.
    const bool afterChanged = !(after == after_);
    before_ = before;
    after_ = after;
    showSizes(afterChanged);
}

void ResolutionView::showSizes(bool rolls) {
    const QLocale locale;
    beforeLabel_->setText(text(before_, locale));
    const bool differs = showsAfter(before_, after_);
    // The badge that appears shows its figure at once; one already shown rolls.
    afterBadge_->setText(text(after_, locale), rolls && afterBadge_->isVisibleTo(this) && differs);
    // Visibility changes only after the roll decision above has read the old state. With a source
    // of 4032 x 3024, going from that same size to 2016 x 1512 makes the badge appear without
    // rolling; going on to 1008 x 756 rolls it.
    arrow_->setVisible(differs);
    afterBadge_->setVisible(differs);
    setAccessibleName(differs ? tr("%1, after conversion %2").arg(beforeLabel_->text(), afterBadge_->text())
                              : beforeLabel_->text());
}
