/*
 * Keeps a row of segment widgets matched to a list of looks and frames them with a black
 * background below and a border widget on top. A derived class calls showSegments with its looks,
 * and a click comes back to it through choose with the segment's position.
 */
#include "Marrowvane/main-window/bottom-bar/SwitchButtonBase.h"

#include "platform/appkit/LinkPointerStyle.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/Spacing.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The border drawn over the segments. The control clips it to its own shape, so only
// the inner half of the 2-point line shows.
class SwitchBorder : public QWidget {
public:
    explicit SwitchBorder(QWidget* parent) : QWidget(parent) {
        // The border covers the whole control, so without this it would take the clicks meant for
        // the segments.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::ContinuousRoundedRect shape(QRectF(rect()), ui::Spacing::cornerRadius);
        shape.clip(painter);
        ui::StrokeStyle stroke;
        stroke.lineWidth = 2;
        shape.stroke(painter, SwitchButtonBase::borderColor(), stroke);
    }
};

} // namespace

SwitchButtonBase::SwitchButtonBase(Configuration configuration, QWidget* parent)
    : QWidget(parent), configuration_(configuration), layout_(new QHBoxLayout(this)),
      border_(new SwitchBorder(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The control takes its size from its segments and follows them when their looks change.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    appkit::linkPointerStyle(*this);
}

// Existing segments are reused. Segments are added and removed only at the end, so the index
// captured in each click handler stays equal to its position: going from 3 looks to 2 deletes
// index 2 and leaves 0 and 1 valid.
void SwitchButtonBase::showSegments(const std::vector<SwitchSegment::Look>& looks) {
    while (segments_.size() > looks.size()) {
        delete segments_.back();
        segments_.pop_back();
    }
    while (segments_.size() < looks.size()) {
        auto* segment = new SwitchSegment(this);
        const std::size_t index = segments_.size();
        connect(segment, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        layout_->addWidget(segment);
        segments_.push_back(segment);
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        segments_[i]->setLook(looks[i]);
    // New segments are stacked above older siblings and would hide the border.
    border_->raise();
    update();
}

void SwitchButtonBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::ContinuousRoundedRect(QRectF(rect()), ui::Spacing::cornerRadius).fill(painter, Qt::black);
}

void SwitchButtonBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The border is not in the layout, so it has to be resized by hand.
    border_->setGeometry(rect());
}
