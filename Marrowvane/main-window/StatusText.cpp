/*
 * Keeps a right-aligned label in step with the status text of Progress. Each change signal runs
 * follow, which sets the label and the accessible name and then has the parent layout ask for
 * sizeHint again.
 */
#include "Marrowvane/main-window/StatusText.h"

#include "Marrowvane/model/Progress.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>

namespace {

constexpr int standardPadding = 12;

} // namespace

StatusText::StatusText(Progress& progress, QWidget* parent)
    : QWidget(parent), progress_(progress), label_(new ui::RollingDigitsLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(frameHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(standardPadding, 0, standardPadding, 0);
    layout->setSpacing(0);
    // The stretch takes up spare width on the left, so the text stays at the right edge when the
    // widget is wider than its hint.
    layout->addStretch();
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    label_->setFont(ui::TextStyle::font(ui::TextStyle::Style::footnote, ui::TextStyle::Design::monospaced,
                                        QFont::Medium));
    label_->setColor(ui::SystemColor::gray());
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setDirection(ui::RollingDigitsLabel::Direction::up);
    connect(&progress_, &Progress::statusTextChanged, this, &StatusText::follow);
    // The signal reports changes alone, so the text that is already there is fetched once here.
    follow();
}

QString StatusText::text() const { return label_->text(); }

// A label 100 wide gives 100 + 2 * 12 = 124.
QSize StatusText::sizeHint() const {
    return {label_->sizeHint().width() + 2 * standardPadding, frameHeight};
}

void StatusText::follow() {
    label_->setText(progress_.statusText());
    setAccessibleName(progress_.statusText());
    updateGeometry();
}
