#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class WorkQueue;
namespace ui {
class ActivityIndicator;
}

// The thumbnail of one file, filling the widget and cropped to its rounded corners
// (radius 10), with a spinner in the middle until the thumbnail exists. The thumbnail
// is made once, off the main thread, when the view is first shown; when it cannot be
// made, a warning symbol takes the spinner's place and failure() says why. Work that
// has not started when the view goes away never runs.
//
// The card (the thumbnail filled into the view's size and cut to its corners) is made
// off the main thread too, once per size: after a resize the last card is drawn
// stretched until the one for the new size arrives, so a paint only ever copies
// pixels. The thumbnail and its card are implicitly shared images, handed over from
// the pool without a copy.
class PreviewImage : public QWidget {
    Q_OBJECT
public:
    // `queue` runs the thumbnail and the cards; it outlives the view. `priority` orders
    // the thumbnail among the queue's work (higher first).
    PreviewImage(std::filesystem::path url, WorkQueue& queue, int priority = 0, QWidget* parent = nullptr);
    ~PreviewImage() override;

    const std::filesystem::path& url() const { return url_; }
    const std::optional<QImage>& image() const { return image_; }
    bool isLoading() const { return loading_; }
    // What making the thumbnail holds (ConversionMemory::decodeEstimate), taken from the
    // shared memory budget before it starts; 0: nothing. Set before the view is shown.
    void setMemoryNeed(std::uint64_t bytes) { memoryNeed_ = bytes; }

    // Why the thumbnail could not be made; none while it loads or once it is there.
    const std::optional<QString>& failure() const { return failure_; }
    // The card drawn now, in device pixels (null before the thumbnail).
    const QImage& card() const { return card_; }

    // The thumbnail's bounding box in points, and the scale it is made at.
    static constexpr int thumbnailPoints = 480;
    static constexpr double thumbnailScale = 2;
    static constexpr int failureSymbolPoints = 28;

    // The image filled into `pixels`, cropped centred and cut to the rounded card.
    static QImage card(const QImage& image, QSize pixels, qreal ratio);

signals:
    void imageChanged();
    // The thumbnail could not be made (see failure()).
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadThumbnail();
    void thumbnailArrived(QImage thumbnail, QImage card);
    void thumbnailFailed(QString failure);
    void requestCard();
    void placeIndicator();
    QSize cardPixels() const;

    std::filesystem::path url_;
    WorkQueue& queue_;
    int priority_;
    std::optional<QImage> image_;
    std::optional<QString> failure_;
    std::uint64_t memoryNeed_ = 0;
    QImage card_;
    // The size of the newest card asked for; older requests still queued are dropped.
    std::shared_ptr<std::atomic<qint64>> wantedCard_ = std::make_shared<std::atomic<qint64>>(0);
    ui::ActivityIndicator* indicator_;
    bool loading_ = false;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};
