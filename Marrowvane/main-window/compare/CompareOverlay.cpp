/*
 * Covers its parent's content with black and hosts one compare view sized to fill it. Escape, a
 * dismiss request from the compare view and a full click on the overlay itself all end in close,
 * which changes the model and nothing here.
 */
#include "Marrowvane/main-window/compare/CompareOverlay.h"

#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/model/ViewModel.h"

#include <QMouseEvent>
#include <QShortcut>

CompareOverlay::CompareOverlay(const ImageFile& file, ViewModel& viewModel, CompareView::ThumbnailLookup thumbnails,
                               QWidget* parent)
    : QWidget(parent), file_(file), viewModel_(viewModel) {
    setObjectName(QStringLiteral("compareOverlay"));
    setAccessibleName(tr("Close Preview"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &CompareOverlay::close);
    // The compare view of `file` fills the overlay; a click its gestures leave closes it.
    compareView_ = new CompareView(file, viewModel, HapticFeedbackManager(), this, std::move(thumbnails));
    compareView_->setGeometry(rect());
    connect(compareView_, &CompareView::dismissRequested, this, &CompareOverlay::close);
}

void CompareOverlay::setFile(const ImageFile& file) {
    file_ = file;
    compareView_->setFile(file);
}

// Clears the compared file in the model; the overlay neither hides nor deletes itself in this
// call.
void CompareOverlay::close() { viewModel_.setComparingFile(std::nullopt); }

void CompareOverlay::mousePressEvent(QMouseEvent* event) {
    isPressed_ = event->button() == Qt::LeftButton;
    // Presses of the other buttons are accepted too, so they do not travel on to the widgets
    // behind, but they do not arm a click.
    event->accept();
}

void CompareOverlay::mouseReleaseEvent(QMouseEvent* event) {
    // As with a button, press and release must both happen here: letting go outside the overlay
    // leaves it open.
    const bool clicked = isPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    isPressed_ = false;
    event->accept();
    if (clicked)
        close();
}

void CompareOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pointer is null until the constructor has built the view.
    if (compareView_)
        compareView_->setGeometry(rect());
}
