/*
 * Shows one image file as a rounded, cropped thumbnail that is made on a shared thread pool. The
 * first show event starts the task, a future watcher brings the result back to the widget's
 * thread, and painting scales it to the current size. Until an image arrives, a faint card and a
 * centred spinner stand in for it.
 */
#include "Marrowvane/PreviewImage.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ContinuousRoundedRect.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

PreviewImage::PreviewImage(std::filesystem::path url, QThreadPool& pool, int priority, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), pool_(pool), priority_(priority),
      indicator_(new ui::ActivityIndicator(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->setAccessibleName(tr("Loading thumbnail"));
}

PreviewImage::~PreviewImage() {
    // Queued work sees the flag and returns without touching the file.
    cancelled_->store(true);
}

void PreviewImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadThumbnail();
}

void PreviewImage::loadThumbnail() {
    // One load at a time, and none once an image is there. After a failed load both are empty, so
    // the next show event tries again.
    if (image_ || loading_)
        return;
    loading_ = new QFutureWatcher<std::optional<QImage>>(this);
    connect(loading_, &QFutureWatcherBase::finished, this, &PreviewImage::thumbnailArrived);
    auto cancelled = cancelled_;
    // The task captures the URL and the flag's pointer but not this, because it may still run
    // after the widget is gone.
    auto make = [url = url_, cancelled]() -> std::optional<QImage> {
        if (cancelled->load())
            return std::nullopt;
        return ImageConverter::thumbnail(url, Size{double(thumbnailPoints), double(thumbnailPoints)}, thumbnailScale);
    };
    // The finished signal is connected before the future is set, so even a task that ends at once
    // is noticed.
    loading_->setFuture(QtConcurrent::task(std::move(make)).onThreadPool(pool_).withPriority(priority_).spawn());
}

void PreviewImage::thumbnailArrived() {
    // A cancelled future holds no result, and asking it for one is not allowed.
    std::optional<QImage> thumbnail = loading_->future().resultCount() > 0 ? loading_->result() : std::nullopt;
    loading_->deleteLater();
    loading_ = nullptr;
    // A file that cannot be shown keeps its spinner.
    if (!thumbnail || thumbnail->isNull())
        return;
    image_ = std::move(thumbnail);
    // Drops the cached pixmap so that the next paint scales the new image.
    scaled_ = QPixmap();
    delete indicator_;
    indicator_ = nullptr;
    update();
    emit imageChanged();
}

void PreviewImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIndicator();
}

void PreviewImage::placeIndicator() {
    if (!indicator_)
        return;
    QRect area(QPoint(), indicator_->sizeHint());
    area.moveCenter(rect().center());
    indicator_->setGeometry(area);
}

// Needs image_ to be set; paintEvent returns earlier when it is not.
const QPixmap& PreviewImage::scaledImage() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != pixels) {
        // Fill the area keeping the aspect ratio; the overflow is cropped, centred.
        const QImage filled = image_->scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // At ratio 2 a 100 by 100 widget needs 200 by 200 pixels. A 600 by 400 image becomes 300
        // by 200, and the middle 200 columns are kept.
        QRect crop(QPoint(), pixels);
        crop.moveCenter(filled.rect().center());
        scaled_ = QPixmap::fromImage(filled.copy(crop));
        scaled_.setDevicePixelRatio(ratio);
    }
    return scaled_;
}

void PreviewImage::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::ContinuousRoundedRect card(QRectF(rect()), cornerRadius);
    if (!image_) {
        // The card the thumbnail will fill, so a tile still reads as one on black.
        card.fill(painter, QColor(255, 255, 255, 20));
        return;
    }
    card.clip(painter);
    painter.drawPixmap(0, 0, scaledImage());
}
