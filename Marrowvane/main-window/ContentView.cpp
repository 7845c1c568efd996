#include "Marrowvane/main-window/ContentView.h"

#include "Marrowvane/main-window/bottom-bar/BottomBar.h"
#include "Marrowvane/model/DroppedItems.h"
#include "Marrowvane/main-window/ImageArea.h"
#include "Marrowvane/main-window/LineWrapper.h"
#include "Marrowvane/main-window/StatusText.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/TextStyle.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The drop's data lives only as long as the drop event; what the import needs later
// (the URLs and any image bytes) is copied out at once.
std::shared_ptr<QMimeData> copyOfDroppedData(const QMimeData& data) {
    auto copy = std::make_shared<QMimeData>();
    copy->setUrls(data.urls());
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")))
            copy->setData(format, data.data(format));
    if (data.hasImage())
        copy->setImageData(data.imageData());
    return copy;
}

} // namespace

ContentView::ContentView(ViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), imageArea_(new ImageArea(viewModel, this)),
      bottomBar_(new BottomBar(viewModel, HapticFeedbackManager(), this)), statusText_(nullptr), lineWrapper_(nullptr) {
    setObjectName(QStringLiteral("content"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Every text inside that sets no font of its own is monospaced, medium weight.
    setFont(ui::TextStyle::font(ui::TextStyle::Style::body, ui::TextStyle::Design::monospaced, QFont::Medium));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, statusBandHeight + 8, 0, 0);
    layout->setSpacing(ui::Spacing::standardSpacing);
    layout->addWidget(imageArea_, 1);
    bottomBar_->setObjectName(QStringLiteral("bottomBar"));
    layout->addWidget(bottomBar_);

    // Behind the bottom bar's controls, in front of the image area.
    lineWrapper_ = new LineWrapper(viewModel_.progress(), this);
    lineWrapper_->stackUnder(bottomBar_);
    statusText_ = new StatusText(viewModel_.progress(), this);
    statusText_->raise();
    bottomBar_->installEventFilter(this);

    connect(&viewModel_, &ViewModel::shouldRequestReviewChanged, this, [this] {
        if (viewModel_.shouldRequestReview())
            viewModel_.setShouldRequestReview(false);
    });
}

ContentView::~ContentView() = default;

void ContentView::setTargeted(bool targeted) {
    if (targeted == isTargeted_)
        return;
    isTargeted_ = targeted;
    imageArea_->setTargeted(targeted);
}

void ContentView::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData() || !DroppedItems::isAcceptable(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void ContentView::dragMoveEvent(QDragMoveEvent* event) {
    if (isTargeted_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    event->accept();
}

void ContentView::dropEvent(QDropEvent* event) {
    setTargeted(false);
    if (!event->mimeData() || !DroppedItems::isAcceptable(*event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepted at once, before anything is loaded; the import runs as a task of its own.
    event->acceptProposedAction();
    auto data = copyOfDroppedData(*event->mimeData());
    QTimer::singleShot(0, this, [this, data] { startImport(DroppedItems::providers(*data, DroppedItems::defaultCacheFolder())); });
}

void ContentView::startImport(std::vector<appkit::ItemProvider> providers) { viewModel_.importDroppedItems(providers); }

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The start task: every time the content is shown, bound to its lifetime.
    QTimer::singleShot(0, this, [this] { viewModel_.prepareWindow(); });
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bottomBar_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void ContentView::placeOverlays() {
    statusText_->setGeometry(0, 0, width(), StatusText::frameHeight);
    // Behind the bar's option row, centred on it.
    const QRect row = bottomBar_->progressLineRect().translated(bottomBar_->pos());
    lineWrapper_->setLineRect(
        QRect(row.left(), row.center().y() - LineWrapper::lineHeight / 2, row.width(), LineWrapper::lineHeight));
}
