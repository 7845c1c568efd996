/*
 * Lays out three lines of text on a dark plate with two rounded corners. The full title line is
 * kept in titleLine_, while the first child shows a version cut to the current width; setContent
 * and resizeEvent both go through showTitleLine to renew it. Size hints come from the full text,
 * so a label that was squeezed can ask for its whole width again.
 */
#include "Marrowvane/main-window/compare/CompareLabel.h"

#include "platform/appkit/ByteCountFormatter.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/RollingDigitsLabel.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Spacing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kHorizontalPadding = 6;
constexpr int kVerticalPadding = 4;
constexpr int kLineSpacing = 2;

} // namespace

CompareLabel::CompareLabel(Corner corner, QWidget* parent) : QWidget(parent), corner_(corner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    layout->setSpacing(kLineSpacing);
    const QFont font = ui::TextStyle::font(ui::TextStyle::Style::footnote, ui::TextStyle::Design::monospaced);
    for (auto*& line : lines_) {
        line = new ui::RollingDigitsLabel(this);
        line->setFont(font);
        line->setColor(Qt::white);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(line);
    }
}

QString CompareLabel::pixelSizeText(Size pixelSize, const QLocale& locale) {
    return locale.toString(qint64(std::round(pixelSize.width))) + tr(" x ") +
           locale.toString(qint64(std::round(pixelSize.height)));
}

// The title line has to be stored before showTitleLine cuts it. The accessible name uses the full
// title and reads the other two lines back from the children, so it comes after their texts are
// set.
void CompareLabel::setContent(const QString& title, const QString& name, qint64 byteCount, Size pixelSize) {
    const QLocale locale;
    titleLine_ = title + tr(": ") + name;
    lines_[1]->setText(appkit::ByteCountFormatter::fileString(byteCount, locale));
    lines_[2]->setText(pixelSizeText(pixelSize, locale));
    showTitleLine();
    setAccessibleName(titleLine_ + QLatin1Char('\n') + byteCountLine() + QLatin1Char('\n') + pixelSizeLine());
    updateGeometry();
}

QString CompareLabel::byteCountLine() const { return lines_[1]->text(); }

QString CompareLabel::pixelSizeLine() const { return lines_[2]->text(); }

// One line only: a name too long for the label's width ends in an ellipsis.
void CompareLabel::showTitleLine() {
    const int available = width() - 2 * kHorizontalPadding;
    const QFontMetrics metrics(lines_[0]->font());
    // A label no wider than its padding, as before it is laid out, takes the full text. At a width
    // of 150 the text may use 150 - 12 = 138.
    lines_[0]->setText(available > 0 ? metrics.elidedText(titleLine_, Qt::ElideRight, available) : titleLine_);
}

QSize CompareLabel::sizeHint() const {
    const QFontMetrics metrics(lines_[0]->font());
    int width = metrics.horizontalAdvance(titleLine_);
    for (std::size_t i = 1; i < lines_.size(); ++i)
        width = std::max(width, lines_[i]->sizeHint().width());
    const int height = 3 * metrics.height() + 2 * kLineSpacing;
    // The extra unit leaves the title slightly more room than it measures, so at the hinted width
    // it is not cut.
    return {width + 2 * kHorizontalPadding + 1, height + 2 * kVerticalPadding};
}

// The width may shrink to the bare padding, but the height stays that of three lines.
QSize CompareLabel::minimumSizeHint() const { return {2 * kHorizontalPadding, sizeHint().height()}; }

void CompareLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showTitleLine();
}

void CompareLabel::paintEvent(QPaintEvent*) {
    // Rounded at the outer top corner (the view's own rounding) and the inner bottom
    // corner; the other two corners stay square.
    const QRectF bounds = rect();
    QPainterPath shape = ui::ContinuousRoundedRect(bounds, ui::Spacing::cornerRadius).path();
    const QSizeF quarter = bounds.size() / 2;
    // All four corners start out rounded, and filling two opposite quarters makes theirs square.
    // For the leading label those are the top right and bottom left, for the trailing one the top
    // left and bottom right; a label of 200 by 50 gets two rectangles of 100 by 25.
    QPainterPath squareCorners;
    if (corner_ == Corner::leading) {
        squareCorners.addRect(QRectF(QPointF(quarter.width(), 0), quarter));
        squareCorners.addRect(QRectF(QPointF(0, quarter.height()), quarter));
    } else {
        squareCorners.addRect(QRectF(QPointF(0, 0), quarter));
        squareCorners.addRect(QRectF(QPointF(quarter.width(), quarter.height()), quarter));
    }
    shape = shape.united(squareCorners);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, QColor(0, 0, 0, 179));
}
