#include "Marrowvane/main-window/grid/PreviewImage.h"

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
    if (image_ || loading_)
        return;
    loading_ = new QFutureWatcher<std::optional<Loaded>>(this);
    connect(loading_, &QFutureWatcherBase::finished, this, &PreviewImage::thumbnailArrived);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    auto make = [url = url_, cancelled = cancelled_, pixels, ratio]() -> std::optional<Loaded> {
        if (cancelled->load())
            return std::nullopt;
        auto thumbnail =
            ImageConverter::thumbnail(url, Size{double(thumbnailPoints), double(thumbnailPoints)}, thumbnailScale);
        if (!thumbnail || thumbnail->isNull())
            return std::nullopt;
        // Scaling here keeps the main thread to a copy when the tile paints.
        QImage filled = pixels.isEmpty() ? QImage() : card(*thumbnail, pixels, ratio);
        return Loaded{std::move(*thumbnail), std::move(filled)};
    };
    loading_->setFuture(QtConcurrent::task(std::move(make)).onThreadPool(pool_).withPriority(priority_).spawn());
}

void PreviewImage::thumbnailArrived() {
    std::optional<Loaded> loaded = loading_->future().resultCount() > 0 ? loading_->result() : std::nullopt;
    loading_->deleteLater();
    loading_ = nullptr;
    // A file that cannot be shown keeps its spinner.
    if (!loaded)
        return;
    image_ = std::move(loaded->thumbnail);
    scaled_ = loaded->card.isNull() ? QPixmap() : QPixmap::fromImage(std::move(loaded->card));
    if (!scaled_.isNull())
        scaled_.setDevicePixelRatio(devicePixelRatioF());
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

QImage PreviewImage::card(const QImage& image, QSize pixels, qreal ratio) {
    const QImage filled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QRect crop(QPoint(), pixels);
    crop.moveCenter(filled.rect().center());
    QImage card(pixels, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(filled.copy(crop));
    painter.drawPath(ui::ContinuousRoundedRect(QRectF(card.rect()), cornerRadius * ratio).path());
    return card;
}

const QPixmap& PreviewImage::scaledImage() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Made again only when the tile changed size since the thumbnail came.
    if (scaled_.isNull() || scaled_.size() != pixels) {
        scaled_ = QPixmap::fromImage(card(*image_, pixels, ratio));
        scaled_.setDevicePixelRatio(ratio);
    }
    return scaled_;
}

void PreviewImage::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (!image_) {
        // The card the thumbnail will fill, so a tile still reads as one on black.
        painter.setRenderHint(QPainter::Antialiasing);
        ui::ContinuousRoundedRect(QRectF(rect()), cornerRadius).fill(painter, QColor(255, 255, 255, 20));
        return;
    }
    painter.drawPixmap(0, 0, scaledImage());
}
