/*
 * Shows a zoom factor as a rolling number on a rounded plate. setScale drives it all: it formats
 * the factor, picks the rolling direction from the previous one, resizes the badge to the new text
 * and tells the transition whether the badge should be present. The badge starts hidden and lets
 * mouse events through.
 */
#include "Marrowvane/main-window/compare/ZoomBadge.h"

#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/Material.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/TransitionPlayer.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>

namespace {

constexpr int kHorizontalPadding = 6;
constexpr int kVerticalPadding = 2;
constexpr qreal kCornerRadius = 6;

} // namespace

ZoomBadge::ZoomBadge(QWidget* parent) : QWidget(parent), label_(new ui::RollingDigitsLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    label_->setFont(ui::TextStyle::systemFont(12, ui::TextStyle::Design::monospaced, QFont::Bold));
    QColor secondary = Qt::white;
    secondary.setAlphaF(0.55);
    label_->setColor(secondary);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_);
    hide();
    transition_ = new ui::TransitionPlayer(*this, ui::Transition::opacity(), this);
}

QString ZoomBadge::scaleText(double scale, const QLocale& locale) {
    return locale.toString(scale, 'f', 1) + QLatin1Char('x');
}

void ZoomBadge::setScale(double scale) {
    const QString text = scaleText(scale, QLocale());
    // Compared with the old scale_, so this comes before the assignment below: 2.0 to 1.5 rolls
    // down, while an equal scale counts as up.
    label_->setDirection(scale < scale_ ? ui::RollingDigitsLabel::Direction::down
                                        : ui::RollingDigitsLabel::Direction::up);
    scale_ = scale;
    label_->setText(text);
    setAccessibleName(tr("Zoom %1").arg(text));
    adjustSize();
    // Tests the factor, not the rounded text: 1.04 reads "1.0x" and still keeps the badge present.
    transition_->setPresent(scale > 1);
}

QString ZoomBadge::text() const { return label_->text(); }

bool ZoomBadge::isPresent() const { return transition_->isPresent(); }

QSize ZoomBadge::sizeHint() const {
    const QSize text = label_->sizeHint();
    return {text.width() + 2 * kHorizontalPadding, text.height() + 2 * kVerticalPadding};
}

void ZoomBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The half-unit inset keeps the plate's edge just inside the widget, where it is not clipped.
    ui::Material::fillRegular(painter, ui::ContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius).path());
}
