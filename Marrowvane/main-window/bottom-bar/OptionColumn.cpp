/*
 * Stacks caption, control and optional hanger into one fixed-size widget. Each size comes from the
 * parts' own size hints, and layoutParts both resizes the column and places the parts, so it has
 * to run again whenever a hint changes.
 */
#include "Marrowvane/main-window/bottom-bar/OptionColumn.h"

#include "Marrowvane/main-window/bottom-bar/ColumnCaption.h"
#include "platform/ui/Transition.h"
#include "platform/ui/TransitionPlayer.h"

#include <algorithm>

OptionColumn::OptionColumn(ColumnCaption* caption, QWidget* control, QWidget* parent)
    : QWidget(parent), caption_(caption), control_(control) {
    caption_->setParent(this);
    control_->setParent(this);
    layoutParts();
}

void OptionColumn::setHanger(QWidget* hanger) {
    hanger_ = hanger;
    hanger_->setParent(this);
    // An explicit hide keeps the hanger out of sight when the column itself is shown.
    hanger_->hide();
    const ui::Transition dropIn = ui::Transition::move(QPointF(0, -24))
                                      .combined(ui::Transition::opacity())
                                      .combined(ui::Transition::scale(0.00001));
    hangerTransition_ = new ui::TransitionPlayer(*hanger_, dropIn, this);
    layoutParts();
}

int OptionColumn::controlWidth() const { return control_->sizeHint().width(); }

QSize OptionColumn::sizeHint() const {
    int width = std::max(controlWidth(), caption_->sizeHint().width());
    if (hanger_)
        width = std::max(width, hanger_->sizeHint().width());
    // The hanger's 24 points are counted even without a hanger, so adding one never changes the
    // height: a control 24 high gives 24 + 24 + 24 = 72.
    return {width, captionRise + control_->sizeHint().height() + hangerHeight};
}

void OptionColumn::layoutParts() {
    resize(sizeHint());
    // All parts share this centre. With a control 80 wide under a caption 100 wide, the centre is
    // 50 and the control starts at 10.
    const int centre = width() / 2;
    const QSize caption = caption_->sizeHint();
    caption_->setGeometry(centre - caption.width() / 2, 0, caption.width(), caption.height());
    const QSize control = control_->sizeHint();
    control_->setGeometry(centre - control.width() / 2, captionRise, control.width(), control.height());
    if (hanger_) {
        const QSize hanger = hanger_->sizeHint();
        const int top = captionRise + control.height() + (hangerHeight - hanger.height()) / 2;
        hanger_->setGeometry(centre - hanger.width() / 2, top, hanger.width(), hanger.height());
    }
}
