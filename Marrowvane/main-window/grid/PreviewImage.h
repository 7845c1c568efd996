#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

class QThreadPool;
namespace ui {
class ActivityIndicator;
}

// The thumbnail of one file, filling the widget and cropped to its rounded corners
// (radius 10), with a spinner in the middle until the thumbnail exists. The thumbnail
// is made once, off the main thread, when the view is first shown; one that cannot
// be made leaves the spinner turning. Work that has not started when the view goes
// away never runs.
class PreviewImage : public QWidget {
    Q_OBJECT
public:
    // `pool` runs the thumbnail; it outlives the view. `priority` orders it among the
    // pool's queued work (higher first).
    PreviewImage(std::filesystem::path url, QThreadPool& pool, int priority = 0, QWidget* parent = nullptr);
    ~PreviewImage() override;

    const std::filesystem::path& url() const { return url_; }
    const std::optional<QImage>& image() const { return image_; }
    bool isLoading() const { return loading_ != nullptr; }

    // The thumbnail's bounding box in points, and the scale it is made at.
    static constexpr int thumbnailPoints = 480;
    static constexpr double thumbnailScale = 2;
    static constexpr qreal cornerRadius = 10;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadThumbnail();
    void thumbnailArrived();
    void placeIndicator();
    const QPixmap& scaledImage();

    std::filesystem::path url_;
    QThreadPool& pool_;
    int priority_;
    std::optional<QImage> image_;
    // The image scaled to fill the current size, made once per size.
    QPixmap scaled_;
    ui::ActivityIndicator* indicator_;
    // The thumbnail and, made beside it off the main thread, its card at the size the
    // view had when the work started.
    struct Loaded {
        QImage thumbnail;
        QImage card;
    };
    // The image filled into `pixels`, cropped centred and cut to the rounded card.
    static QImage card(const QImage& image, QSize pixels, qreal ratio);

    QFutureWatcher<std::optional<Loaded>>* loading_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};
