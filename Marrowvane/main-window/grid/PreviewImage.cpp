/*
 * Turns one image file into a rounded picture that the widget can paint by copying. The first show
 * queues a job that reserves memory, decodes the thumbnail and draws a card at the widget's
 * device-pixel size; the closure it returns stores both in the widget. Jobs hold copies, a
 * QPointer and two shared atomics, one for cancellation and one for the newest card size, so they
 * can outlive the widget. Those returned closures touch the widget and so must run on the GUI
 * thread. Later resizes queue only a new card, made from the stored thumbnail.
 */
#include "Marrowvane/main-window/grid/PreviewImage.h"

#include "Marrowvane/main-window/grid/WorkQueue.h"
#include "Marrowvane/model/MemoryBudget.h"
#include "MarrowvaneKit/ConversionMemory.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/SymbolImage.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPixmapCache>
#include <QPointer>

#include <limits>
#include <new>
#include <string>

namespace {

// Cards for a new size go ahead of every thumbnail: their tiles are on screen.
constexpr int kCardPriority = std::numeric_limits<int>::max();

// Width goes in the upper 32 bits and height in the lower, so 400 x 480 and 480 x 400 give
// different keys and one atomic can hold a whole size. Height must not be negative, or its sign
// bits would overwrite the width.
qint64 sizeKey(QSize pixels) { return (qint64(pixels.width()) << 32) | qint64(pixels.height()); }

// The card a tile shows until its thumbnail comes, drawn once per size.
QPixmap placeholderCard(QSize points, qreal ratio) {
    // The ratio is part of the key because the same size in points needs a different pixmap on
    // another screen: 200 x 240 is 400 x 480 pixels at ratio 2.
    const QString key = QStringLiteral("grid.PreviewImage.placeholder/%1x%2@%3").arg(points.width()).arg(points.height()).arg(ratio);
    QPixmap card;
    if (QPixmapCache::find(key, &card))
        return card;
    card = QPixmap((QSizeF(points) * ratio).toSize());
    card.setDevicePixelRatio(ratio);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::ContinuousRoundedRect(QRectF(QPointF(), QSizeF(points)), ui::Spacing::cornerRadius).fill(painter, QColor(255, 255, 255, 20));
    painter.end();
    QPixmapCache::insert(key, card);
    return card;
}

} // namespace

PreviewImage::PreviewImage(std::filesystem::path url, WorkQueue& queue, int priority, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), queue_(queue), priority_(priority), indicator_(new ui::ActivityIndicator(this)) {
    // Presses pass through to the parent widget, which handles the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->setAccessibleName(tr("Loading thumbnail"));
}

PreviewImage::~PreviewImage() {
    // Queued work sees the flag and returns without touching the file.
    cancelled_->store(true);
}

// Rounds to whole pixels: 125 points at ratio 1.25 are 156.25, so 156. Cards are made and compared
// with this same result, so an exact size comparison is enough to spot an outdated one.
QSize PreviewImage::cardPixels() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

void PreviewImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadThumbnail();
}

void PreviewImage::loadThumbnail() {
    // Every show comes through here, so a thumbnail that is present or on its way is not queued
    // twice. A failure leaves both unset, and the next show tries again.
    if (image_ || loading_)
        return;
    loading_ = true;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = cardPixels();
    // Records the size of the card made along with the thumbnail. A resize during loading requests
    // nothing, as there is no image yet; thumbnailArrived() compares the sizes instead.
    wantedCard_->store(sizeKey(pixels));
    auto make = [url = url_, pixels, ratio, need = memoryNeed_, cancelled = cancelled_,
                 view = QPointer<PreviewImage>(this)]() -> std::function<void()> {
        const auto failed = [view](std::string failure) -> std::function<void()> {
            return [view, failure = QString::fromStdString(failure)] {
                if (view)
                    view->thumbnailFailed(failure);
            };
        };
        // The budget the batch and the previews share; a tile that goes away while its
        // thumbnail waits for memory gives up the wait.
        const std::shared_ptr<MemoryBudget>& budget = MemoryBudget::shared();
        if (!budget->fitsAlone(need))
            return failed("too large to show on this machine: it needs about " + MemoryBudget::describe(need));
        // False here means the wait was given up; the empty function then delivers nothing to the
        // view.
        if (!budget->reserveWhenFree(need, [&cancelled] { return cancelled->load(); }))
            return {};
        // Named and declared outside the try block so that it lasts through both the decoding and
        // the drawing of the card.
        const MemoryReservation reservation(budget, need);
        try {
            std::string failure;
            auto thumbnail = ImageConverter::thumbnail(url, Size{double(thumbnailPoints), double(thumbnailPoints)},
                                                       thumbnailScale, &failure);
            if (!thumbnail || thumbnail->isNull())
                return failed(failure.empty() ? "the image cannot be decoded" : failure);
            // The card is made here too, so the tile's first paint only copies it.
            QImage filled = pixels.isEmpty() ? QImage() : card(*thumbnail, pixels, ratio);
            // Without mutable the captured images would be const, and std::move would copy them
            // instead.
            return [view, thumbnail = std::move(*thumbnail), filled = std::move(filled)]() mutable {
                if (view)
                    view->thumbnailArrived(std::move(thumbnail), std::move(filled));
            };
        } catch (const std::bad_alloc&) {
            return failed("not enough memory to decode the image");
        }
    };
    queue_.add(priority_, cancelled_, std::move(make));
}

void PreviewImage::thumbnailArrived(QImage thumbnail, QImage card) {
    loading_ = false;
    image_ = std::move(thumbnail);
    card_ = std::move(card);
    delete indicator_;
    // placeIndicator() still runs on later resizes and relies on null to know that the spinner is
    // gone.
    indicator_ = nullptr;
    // The widget may have changed size or ratio while the job ran, or had no size when it was
    // queued. A card of the wrong size is kept and drawn stretched meanwhile.
    if (card_.isNull() || card_.size() != cardPixels())
        requestCard();
    update();
    emit imageChanged();
}

void PreviewImage::thumbnailFailed(QString failure) {
    loading_ = false;
    failure_ = std::move(failure);
    delete indicator_;
    indicator_ = nullptr;
    update();
    emit failed();
}

void PreviewImage::requestCard() {
    const QSize pixels = cardPixels();
    if (!image_ || pixels.isEmpty())
        return;
    const qint64 key = sizeKey(pixels);
    // The exchange records the new size and reveals the previous one in a single step. A repeated
    // size is skipped only if there is some card to draw in the meantime.
    if (wantedCard_->exchange(key) == key && !card_.isNull())
        return; // already asked for
    auto make = [image = *image_, pixels, ratio = devicePixelRatioF(), key, wanted = wantedCard_,
                 view = QPointer<PreviewImage>(this)]() -> std::function<void()> {
        // A later resize asked for another size before this one started.
        if (wanted->load() != key)
            return {};
        QImage made = card(image, pixels, ratio);
        return [view, key, made = std::move(made)]() mutable {
            // Checked a second time because a resize may have come while the card was being drawn;
            // an outdated card must not replace a newer one.
            if (!view || view->wantedCard_->load() != key)
                return;
            view->card_ = std::move(made);
            view->update();
        };
    };
    queue_.add(kCardPriority, cancelled_, std::move(make));
}

void PreviewImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIndicator();
    if (image_ && card_.size() != cardPixels())
        requestCard();
}

void PreviewImage::placeIndicator() {
    if (!indicator_)
        return;
    QRect area(QPoint(), indicator_->sizeHint());
    area.moveCenter(rect().center());
    indicator_->setGeometry(area);
}

QImage PreviewImage::card(const QImage& image, QSize pixels, qreal ratio) {
    // Scales until both sides are covered, then crops the excess evenly: a 960 x 640 image for 400
    // x 480 becomes 720 x 480 and loses 160 columns on each side.
    const QImage filled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QRect crop(QPoint(), pixels);
    crop.moveCenter(filled.rect().center());
    QImage card(pixels, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Filling the path with the picture as a brush gives smooth corners. The crop has exactly the
    // card's size, so the brush lines up with it pixel for pixel.
    painter.setBrush(filled.copy(crop));
    painter.drawPath(ui::ContinuousRoundedRect(QRectF(card.rect()), ui::Spacing::cornerRadius * ratio).path());
    painter.end();
    // Set only after painting: the painter above works in device pixels, which is why the radius
    // is multiplied by the ratio.
    card.setDevicePixelRatio(ratio);
    return card;
}

void PreviewImage::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (card_.isNull()) {
        // The card the thumbnail will fill, so a tile still reads as one on black.
        painter.drawPixmap(0, 0, placeholderCard(size(), devicePixelRatioF()));
        if (failure_) {
            // In the spinner's place: this file shows no picture, and the tile says why.
            const QSize symbol(failureSymbolPoints, failureSymbolPoints);
            QRect area(QPoint(), symbol);
            area.moveCenter(rect().center());
            painter.drawPixmap(area, ui::SymbolImage(QStringLiteral("exclamationmark.triangle"))
                                         .pixmap(symbol, ui::SystemColor::secondaryLabel(), devicePixelRatioF()));
        }
        return;
    }
    if (card_.size() == cardPixels())
        painter.drawImage(QPointF(0, 0), card_);
    else
        painter.drawImage(QRectF(rect()), card_); // the last size's card until this size's arrives
}
