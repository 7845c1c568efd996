#pragma once

#include "Marrowvane/resources/HapticFeedbackManager.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <QImage>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class CompareDivider;
class CompareLabel;
class ImagePyramid;
class MonitorView;
class ViewModel;
class ZoomBadge;
namespace ui {
class AnimatedValue;
}

// One image as a before/after pair: the original, decoded from its file, fills the
// area; the converted preview (an in-memory conversion with the window's output type
// and options) lies exactly over it and shows right of a divider the user drags. The
// corner labels name both sides with byte count and pixel size; a badge shows the zoom.
//
// Zoom (1 to 10) by pinch, scroll wheel and keys, always about the pointer while it is
// over the area; pan while zoomed; a double click resets. Scale and offset are the
// state; what is drawn follows them on a spring. Only the visible part of each image is
// drawn, from the copy of the image that matches the scale on screen.
//
// The view reads the model's output type and options at the moment of use and follows
// their changes with a new preview from the model's PreviewService, on a lane of its
// own; of overlapping loads only the newest applies, and one superseded before its
// conversion starts never runs.
//
// The original is decoded on the compare pool, never on the main thread, at no more
// pixels than the screen shows at the deepest zoom (shrink-on-load); until it arrives
// the tile's thumbnail stands in for it, stretched. Geometry (the fitted size, zoom,
// pan, divider) follows the file's own pixel size from the first frame, whatever is
// drawn.
// Coordinates are in points with the origin at the area's top-left corner.
class CompareView : public QWidget {
    Q_OBJECT
public:
    // The thumbnail already made for a file (the grid's tile has one), or a null image.
    using ThumbnailLookup = std::function<QImage(const std::filesystem::path& url)>;

    // Starts decoding the original on a pool thread; shows `thumbnails`' picture of the
    // file meanwhile.
    CompareView(ImageFile file, ViewModel& viewModel, HapticFeedbackManager haptic = HapticFeedbackManager(),
                QWidget* parent = nullptr, ThumbnailLookup thumbnails = {});
    ~CompareView() override;

    const ImageFile& file() const { return file_; }
    // Shows another file, keeping the divider: decodes it, resets the zoom and loads
    // its preview. The converted layer stays hidden until that preview has arrived.
    void setFile(ImageFile file);

    // --- State ---------------------------------------------------------------------
    QSizeF areaSize() const { return size_; }
    double positionX() const { return positionX_; }
    double scale() const { return scale_; }
    double lastScale() const { return lastScale_; }
    QPointF offset() const { return offset_; }
    QPointF lastOffset() const { return lastOffset_; }
    std::optional<QPointF> hoverLocation() const { return hoverLocation_; }
    bool isDragging() const { return isDragging_; }
    bool isDetectingLongPress() const { return isDetectingLongPress_; }
    const std::optional<ImageFile::Preview>& preview() const { return preview_; }
    bool hasPreviewImage() const;
    bool hasOriginalImage() const;
    // Until the original has been decoded (or has failed to decode).
    bool isLoadingOriginal() const { return isLoadingOriginal_; }
    // The longest edge, in pixels, the original is decoded at: what the screen shows of
    // it at the deepest zoom, or its own size when smaller.
    int originalDecodeEdge() const;
    // The pixel size of the original as decoded (empty before it comes).
    QSize decodedOriginalSize() const;
    // Whether the converted layer is part of the picture (it may still be fading in).
    bool showsConvertedLayer() const;

    // --- Derived values ------------------------------------------------------------
    // The original's size at zoom 1: covering the area when larger in both directions,
    // its own size when smaller in both, else fitted inside.
    QSizeF fittedImageSize() const;
    static QSizeF fittedImageSize(QSizeF imageSize, QSizeF areaSize);
    // The width of the converted layer that shows: from the divider to the image's
    // right edge, never negative.
    double maskWidth() const;
    // Where the image stands now (the drawn, sprung geometry), in the area's coordinates.
    QRectF displayedImageRect() const;

    // --- Zoom and pan ----------------------------------------------------------------
    // Sets the zoom (kept within 1 to 10), moving the offset so that the image point under
    // `focal` (else under the area's centre) stays put. Neither limits the offset nor
    // touches lastScale.
    void setScale(double value, std::optional<QPointF> focal);
    // Keeps the image over every edge it can cover and makes the result the pan anchor.
    void clampOffset();
    void resetZoom();
    // The scroll monitor's callback: zooms 1 % per unit of delta about the pointer;
    // false (the event passes on) while the pointer is not over the area.
    bool handleScrollZoom(double delta);

    // Asks for the current file's preview with the model's settings; its result is
    // applied unless a newer load is asked for meanwhile.
    void loadPreview();

    // --- Divider input (from the divider widget) ---------------------------------------
    void setDetectingLongPress(bool pressed);
    // A drag of the divider to `location` (area coordinates), once it has moved 10 points.
    void dragDivider(QPointF location);
    void endDividerDrag();
    // Moves the divider by a fraction of the width (the keyboard's way of dragging).
    void nudgeDivider(double fraction);

    // The title lines, byte counts and pixel sizes of the two corner labels.
    const CompareLabel& beforeLabel() const { return *beforeLabel_; }
    const CompareLabel& afterLabel() const { return *afterLabel_; }
    const ZoomBadge& zoomBadge() const { return *zoomBadge_; }
    const CompareDivider& divider() const { return *divider_; }
    MonitorView& monitorView() const { return *monitorView_; }
    // Whether the springs of zoom and pan and the layer's fade are still moving.
    bool isAnimating() const;
    // The same, or a pan or pinch under way: frames are then drawn the cheap way.
    bool isMoving() const;

    static constexpr double minimumScale = 1;
    static constexpr double maximumScale = 10;

signals:
    // A click that none of the view's own gestures took (the window closes the view).
    void dismissRequested();
    // A preview load has applied its result (also a failed one).
    void previewLoaded();
    // The original has been decoded, or could not be.
    void originalLoaded();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void decodeOriginal();
    void originalArrived(std::shared_ptr<const ImagePyramid> image);
    void applyPreview(std::optional<ImageFile::Preview> preview, std::shared_ptr<const ImagePyramid> image);
    void settingsChanged();
    void updateAfterLabel();
    void updateBeforeLabel();
    void updateConvertedLayer();
    void layoutOverlays();
    void setOffset(QPointF offset);
    void moveDivider(double position);
    void setScaleValue(double scale);
    void setHoverLocation(std::optional<QPointF> location);
    void handleNativeGesture(class QNativeGestureEvent& event);
    void zoomByKey(double step);
    bool handlesKey(const QKeyEvent& event) const;
    void paintLayers(QPainter& painter, const QRectF& band) const;

    // Fields of the view, in the order the view's description gives them.
    ImageFile file_;
    ViewModel& viewModel_;
    HapticFeedbackManager haptic_;
    QSizeF size_;
    double positionX_ = 0.5;
    std::optional<ImageFile::Preview> preview_;
    std::shared_ptr<const ImagePyramid> previewImage_;
    std::shared_ptr<const ImagePyramid> originalImage_;
    bool isDragging_ = false;
    bool isDetectingLongPress_ = false;
    double scale_ = 1;
    double lastScale_ = 1;
    QPointF offset_;
    QPointF lastOffset_;
    std::optional<QPointF> hoverLocation_;
    std::optional<QPointF> magnifyFocal_;

    // What is drawn: the springs of scale and offset, and the converted layer's fade.
    ui::AnimatedValue* shownScale_;
    ui::AnimatedValue* shownOffsetX_;
    ui::AnimatedValue* shownOffsetY_;
    ui::AnimatedValue* convertedOpacity_;

    // The pinch under way: its magnification so far, and whether it has passed the
    // 1 % that starts it.
    double magnification_ = 1;
    bool isPinching_ = false;
    // The press on the area: where it began and whether it has become a pan.
    std::optional<QPointF> pressLocation_;
    bool pressOnImage_ = false;
    bool isPanning_ = false;
    bool swallowRelease_ = false;
    QTimer singleClickTimer_;

    // Decodes of the original: the result of an older one is dropped.
    int originalGeneration_ = 0;
    bool isLoadingOriginal_ = false;
    bool originalFailed_ = false;
    ThumbnailLookup thumbnails_;
    // The newest decode's generation, read by queued decodes to skip superseded work.
    std::shared_ptr<std::atomic<int>> newestOriginal_ = std::make_shared<std::atomic<int>>(0);
    bool hasBeenShown_ = false;

    CompareLabel* beforeLabel_;
    CompareLabel* afterLabel_;
    ZoomBadge* zoomBadge_;
    CompareDivider* divider_;
    MonitorView* monitorView_;
};
