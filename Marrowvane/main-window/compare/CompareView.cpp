/*
 * Draws an original image and its conversion in the same rectangle, split at a divider, with zoom
 * and pan. The original is decoded by a pool task and the conversion comes from the preview
 * service; each arrives as a pyramid that paintLayers draws. scale_ and offset_ hold the target of
 * a motion and the AnimatedValue objects what is on screen, so calculations use the former,
 * painting and hit tests the latter. lastScale_ and lastOffset_ are where the next pinch or pan
 * starts and must be renewed when a zoom or pan ends.
 */
#include "Marrowvane/main-window/compare/CompareView.h"

#include "Marrowvane/main-window/compare/CompareDivider.h"
#include "Marrowvane/main-window/compare/CompareLabel.h"
#include "Marrowvane/main-window/compare/ImagePyramid.h"
#include "Marrowvane/main-window/compare/MonitorView.h"
#include "Marrowvane/main-window/compare/ScrollWheelHandler.h"
#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/ViewModel.h"
#include "Marrowvane/model/MemoryBudget.h"
#include "Marrowvane/model/WorkPools.h"
#include "MarrowvaneKit/ConversionMemory.h"
#include "Marrowvane/main-window/compare/ZoomBadge.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/foundation/PathText.h"
#include "platform/ui/Spacing.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomKeyStep = 0.5;
constexpr double kScrollZoomPerUnit = 0.01;
constexpr double kEdgeInset = 2;        // the divider stops this far from either edge
constexpr double kPanDistance = 10;     // before a press becomes a pan
constexpr double kPinchThreshold = 0.01;
constexpr int kOverlaySpacing = 8;      // between the two labels, and the badge's margin
// The original before a queued conversion: it is what the user is looking at.
constexpr int kOriginalPriority = 1;
// The smaller copies of a pyramid add a third to the full image.
constexpr double kPyramidShare = 4.0 / 3.0;

ui::AnimationCurve zoomSpring() { return ui::AnimationCurve::spring(0.5, 0.85); }

QString fileName(const std::filesystem::path& url) { return foundation::pathText(url.filename()); }

QString baseName(const std::filesystem::path& url) { return foundation::pathText(url.filename().stem()); }

// Empty images or areas make the ratios below 0 / 0, and the resulting NaN would otherwise spread
// into the offsets.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

} // namespace

CompareView::CompareView(ImageFile file, ViewModel& viewModel, HapticFeedbackManager haptic, QWidget* parent,
                         ThumbnailLookup thumbnails)
    : QWidget(parent), file_(std::move(file)), viewModel_(viewModel), haptic_(haptic),
      shownScale_(new ui::AnimatedValue(1, this)), shownOffsetX_(new ui::AnimatedValue(0, this)),
      shownOffsetY_(new ui::AnimatedValue(0, this)),
      convertedOpacity_(new ui::AnimatedValue(0, this)), thumbnails_(std::move(thumbnails)) {
    setAccessibleName(tr("Compare Original and Converted Image"));
    setAccessibleDescription(tr("Plus and minus zoom, 0 resets the zoom, Left and Right arrows show the "
                                "previous and next image."));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents, false);

    beforeLabel_ = new CompareLabel(CompareLabel::Corner::leading, this);
    afterLabel_ = new CompareLabel(CompareLabel::Corner::trailing, this);
    zoomBadge_ = new ZoomBadge(this);
    divider_ = new CompareDivider(*this);
    divider_->installEventFilter(this);
    monitorView_ = ScrollWheelHandler{[this](double delta) { return handleScrollZoom(delta); }}.makeView(*this);

    for (ui::AnimatedValue* value : {shownScale_, shownOffsetX_, shownOffsetY_, convertedOpacity_}) {
        connect(value, &ui::AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
        // The frame after the motion ends is drawn smoothly.
        connect(value, &ui::AnimatedValue::finished, this, qOverload<>(&QWidget::update));
    }

    singleClickTimer_.setSingleShot(true);
    // A single click on a zoomed image waits this long before it closes the view, since a second
    // click may still follow.
    singleClickTimer_.setInterval(QApplication::doubleClickInterval());
    connect(&singleClickTimer_, &QTimer::timeout, this, &CompareView::dismissRequested);

    connect(&viewModel_, &ViewModel::conversionSettingsChanged, this, &CompareView::settingsChanged);

    // Decoding starts now, while the conversion waits for the first show event.
    decodeOriginal();
    updateBeforeLabel();
    updateAfterLabel();
}

CompareView::~CompareView() = default;

// --- File and preview -----------------------------------------------------------------

void CompareView::setFile(ImageFile file) {
    // Setting the same file again keeps the zoom and avoids a second decode.
    if (file == file_)
        return;
    file_ = std::move(file);
    decodeOriginal();
    resetZoom();
    updateBeforeLabel();
    updateAfterLabel();
    // The preview still held belongs to the old file, so showsConvertedLayer is now false and the
    // old conversion fades out until the new one arrives.
    updateConvertedLayer();
    if (hasBeenShown_)
        loadPreview();
    else
        viewModel_.previews().cancel(*this); // a load of the old file must not apply
    update();
}

// The tile's thumbnail at once, stretched over the image's place; the original, with
// its smaller copies, from the compare pool, which nobody waits for.
void CompareView::decodeOriginal() {
    QImage thumbnail = thumbnails_ ? thumbnails_(file_.url) : QImage();
    originalImage_ = thumbnail.isNull() ? nullptr : std::make_shared<const ImagePyramid>(std::move(thumbnail), false);
    isLoadingOriginal_ = true;
    originalFailed_ = false;
    // Each request takes a new number. originalGeneration_ is read on the view's thread; the
    // shared counter is copied into the task, so the worker can check it even after the view is
    // gone.
    const int generation = ++originalGeneration_;
    newestOriginal_->store(generation);
    const int edge = originalDecodeEdge();
    // At least 1, so that a file of unknown size does not divide by zero.
    const double own = std::max(1.0, std::max(file_.dimensions.width, file_.dimensions.height));
    const double shrink = std::min(1.0, edge / own);
    // The estimate takes the size after shrinking: 12000 by 8000 with an edge of 6000 shrinks by
    // 0.5 to 6000 by 4000, which with the smaller copies makes 32 million pixels.
    const std::uint64_t need = ConversionMemory::decodeEstimate(
        file_.dimensions, file_.referencedPixels,
        file_.dimensions.width * shrink * file_.dimensions.height * shrink * kPyramidShare);
    WorkPools::compare().start(
        [generation, newest = newestOriginal_, url = file_.url, edge, need, guard = QPointer<CompareView>(this)] {
            // Superseded before its turn came, or while it waits for memory from the
            // budget the batch shares: another file is shown now.
            const auto superseded = [&] { return newest->load() != generation; };
            const std::shared_ptr<MemoryBudget>& budget = MemoryBudget::shared();
            if (superseded() || !budget->reserveWhenFree(need, superseded)) {
                // The wait also ends without memory when the task is superseded, and then nothing
                // is reported. Otherwise an empty pyramid is sent, which originalArrived treats as
                // a failed decode, so the view does not stay in its loading state.
                if (!superseded() && QCoreApplication::instance()) // too large for this machine
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [guard, generation] {
                            if (guard && guard->originalGeneration_ == generation)
                                guard->originalArrived(std::make_shared<const ImagePyramid>(QImage(), false));
                        },
                        Qt::QueuedConnection);
                return;
            }
            // Lives until the task returns, so it spans the whole decode.
            const MemoryReservation reservation(budget, need);
            auto image = ImagePyramid::decode(url, edge);
            // The result is posted to the application object because the view may be deleted
            // meanwhile; the guard is looked at on the receiving thread, where widgets live.
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application,
                    [guard, generation, image = std::move(image)] {
                        // Checked again on arrival: the file may have changed after the worker's
                        // last check, while this call was queued.
                        if (guard && guard->originalGeneration_ == generation)
                            guard->originalArrived(image);
                    },
                    Qt::QueuedConnection);
        },
        kOriginalPriority);
}

void CompareView::originalArrived(std::shared_ptr<const ImagePyramid> image) {
    isLoadingOriginal_ = false;
    // After a failure the thumbnail goes as well, and fittedImageSize works from an empty size, so
    // nothing is drawn.
    originalFailed_ = image->isNull();
    originalImage_ = originalFailed_ ? nullptr : std::move(image);
    // The fitted size can change here, when the dimensions were unknown or the decode failed, and
    // with it the range of the offset.
    clampOffset();
    update();
    emit originalLoaded();
}

QSize CompareView::decodedOriginalSize() const { return hasOriginalImage() ? originalImage_->size() : QSize(); }

int CompareView::originalDecodeEdge() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSizeF screenPoints = shown ? QSizeF(shown->size()) : QSizeF(1920, 1080);
    const double ratio = shown ? shown->devicePixelRatio() : 1.0;
    const QSizeF own(file_.dimensions.width, file_.dimensions.height);
    // At the deepest zoom the fitted image is maximumScale times larger on screen; more
    // pixels than that are never seen.
    const QSizeF fitted = own.isEmpty() ? screenPoints : fittedImageSize(own, screenPoints);
    const double edge = std::ceil(std::max(fitted.width(), fitted.height()) * maximumScale * ratio);
    // Kept within the range of an int, since converting a larger double is undefined.
    return int(std::clamp(edge, 1.0, 1.0e9));
}

bool CompareView::hasOriginalImage() const {
    // A thumbnail also sits in originalImage_, so the loading flag is what tells the two apart.
    return !isLoadingOriginal_ && originalImage_ && !originalImage_->isNull();
}

bool CompareView::hasPreviewImage() const { return previewImage_ != nullptr; }

bool CompareView::showsConvertedLayer() const {
    // The file is compared because the preview of the file shown before stays in preview_ until a
    // new result replaces it.
    return previewImage_ && preview_ && preview_->imageFile == file_;
}

void CompareView::loadPreview() {
    PreviewService::Options options;
    options.lane = PreviewService::Lane::compare;
    // The bytes are decoded for display on the pool thread too; null when they do not decode.
    options.prepare = [](const ImageFile::Preview& preview) -> std::any {
        std::shared_ptr<const ImagePyramid> image = ImagePyramid::decode(preview.data);
        // Both branches have the shared pointer type, so a failed decode is stored as a null
        // pointer of the type that the cast below asks for.
        return image->isNull() ? nullptr : image;
    };
    viewModel_.previews().request(
        *this, file_,
        [this](PreviewService::Result result) {
            // The pointer form of any_cast gives null instead of throwing when nothing of this
            // type was prepared; the preview is then applied without an image.
            auto* image = std::any_cast<std::shared_ptr<const ImagePyramid>>(&result.prepared);
            applyPreview(std::move(result.preview), image ? *image : nullptr);
        },
        std::move(options));
}

void CompareView::applyPreview(std::optional<ImageFile::Preview> preview, std::shared_ptr<const ImagePyramid> image) {
    // A failed conversion keeps the previous image, which no longer shows.
    if (preview)
        previewImage_ = std::move(image);
    // A preview whose bytes could not be decoded is still kept: its byte count appears in the
    // label while the converted layer stays hidden.
    preview_ = std::move(preview);
    updateAfterLabel();
    updateConvertedLayer();
    update();
    emit previewLoaded();
}

// The model announces each change once it differs; the service makes one conversion
// of all the changes of one step (a new type moves the size preset too).
void CompareView::settingsChanged() {
    // The new name and predicted size show at once; the byte count stays that of the held preview
    // until loadPreview delivers.
    updateAfterLabel();
    loadPreview();
}

void CompareView::updateConvertedLayer() {
    const double target = showsConvertedLayer() ? 1 : 0;
    // A hidden view takes the final opacity directly, so it does not open in the middle of a fade.
    if (isVisible())
        convertedOpacity_->animateTo(target);
    else
        convertedOpacity_->setValue(target);
}

void CompareView::updateBeforeLabel() {
    beforeLabel_->setContent(tr("Before"), fileName(file_.url), file_.fileSize, file_.dimensions);
    layoutOverlays();
}

void CompareView::updateAfterLabel() {
    const std::string extension = viewModel_.fileType().preferredFilenameExtension();
    QString name = baseName(file_.url);
    if (!extension.empty())
        name += QLatin1Char('.') + QString::fromStdString(extension);
    // The size is computed from the settings, so it is known before the conversion has run; the
    // byte count is 0 until a preview exists.
    const Size predicted = viewModel_.converterConfiguration().outputDimensions(file_.dimensions);
    afterLabel_->setContent(tr("After"), name, preview_ ? preview_->size : 0, predicted);
    layoutOverlays();
}

// --- Geometry ---------------------------------------------------------------------------

QSizeF CompareView::fittedImageSize(QSizeF imageSize, QSizeF areaSize) {
    const double w = imageSize.width(), h = imageSize.height();
    const double W = areaSize.width(), H = areaSize.height();
    const double a = w / h, v = W / H;
    // An image larger than the area on both sides is scaled to cover it: 6000 by 4000 in 1200 by
    // 900 has ratio 1.5 against 1.33 and becomes 1350 by 900.
    if (w > W && h > H)
        return a > v ? QSizeF(a * H, H) : QSizeF(W, W / a);
    // An image smaller on both sides keeps its size and is not enlarged.
    if (w < W && h < H)
        return {w, h};
    // In the remaining cases the image is scaled to lie within the area: 2000 by 500 in 1000 by
    // 800 becomes 1000 by 250.
    return a > v ? QSizeF(W, W / a) : QSizeF(a * H, H);
}

QSizeF CompareView::fittedImageSize() const {
    // The file's own size, not that of what is drawn (a thumbnail, or the original
    // decoded smaller): zoom and pan are the same before and after it arrives.
    QSizeF image(0, 0);
    if (!originalFailed_) {
        image = QSizeF(file_.dimensions.width, file_.dimensions.height);
        // Without known dimensions the decoded image has to supply the size, once it has arrived.
        if (image.isEmpty() && hasOriginalImage())
            image = QSizeF(originalImage_->size());
    }
    return fittedImageSize(image, size_);
}

double CompareView::maskWidth() const {
    const double W = size_.width();
    const double f = fittedImageSize().width() * scale_;
    // The left edge of the centred image: with W = 1000, f = 800 and no offset it is 100. A
    // divider at 500 then leaves 800 - (500 - 100) = 400 of the image to its right.
    const double left = (W - f) / 2 + offset_.x();
    const double divider = positionX_ * W;
    return std::max(finiteOrZero(f - (divider - left)), 0.0);
}

QRectF CompareView::displayedImageRect() const {
    // Uses the animated values, so a click during a motion is tested against what the user sees.
    const QSizeF shown = fittedImageSize() * shownScale_->value();
    const QPointF centre =
        QPointF(size_.width() / 2, size_.height() / 2) + QPointF(shownOffsetX_->value(), shownOffsetY_->value());
    return {centre - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

// --- Zoom and pan -----------------------------------------------------------------------

void CompareView::setOffset(QPointF offset) {
    // The target changes at once and the shown values follow, so a gesture that comes during the
    // spring works from the final position.
    offset_ = offset;
    shownOffsetX_->animateTo(offset.x(), zoomSpring());
    shownOffsetY_->animateTo(offset.y(), zoomSpring());
}

void CompareView::setScaleValue(double scale) {
    scale_ = scale;
    shownScale_->animateTo(scale, zoomSpring());
    zoomBadge_->setScale(scale);
    // The badge's size may change with its text, so it is placed again.
    layoutOverlays();
}

void CompareView::setScale(double value, std::optional<QPointF> focal) {
    const double s = std::min(maximumScale, std::max(minimumScale, value));
    if (s == scale_)
        return;
    const double r = s / scale_;
    // Scaling about the centre multiplies the offset by r. The focal term below keeps the point
    // under the pointer in place: from 1 to 2 with the pointer 100 right of centre the offset
    // becomes 100 * (1 - 2) = -100, and the point, now 200 from the image's centre, is still at
    // 100.
    QPointF offset = offset_ * r;
    if (focal)
        offset += (*focal - QPointF(size_.width() / 2, size_.height() / 2)) * (1 - r);
    setOffset(offset);
    setScaleValue(s);
}

void CompareView::clampOffset() {
    const QSizeF shown = fittedImageSize() * scale_;
    // The offset may reach half of what overflows: an image 1500 wide in a view of 1000 can move
    // 250 either way. An image that fits gets 0 and stays centred.
    const double mx = std::max(finiteOrZero((shown.width() - size_.width()) * 0.5), 0.0);
    const double my = std::max(finiteOrZero((shown.height() - size_.height()) * 0.5), 0.0);
    QPointF offset = offset_;
    offset.setX(std::min(mx, std::max(-mx, offset.x())));
    offset.setY(std::min(my, std::max(-my, offset.y())));
    if (offset != offset_)
        setOffset(offset);
    // The next pan adds its movement to this, so it is renewed even when the clamp changed
    // nothing.
    lastOffset_ = offset_;
}

void CompareView::resetZoom() {
    if (scale_ != 1)
        setScaleValue(1);
    // Without this the next pinch would start from the old zoom.
    lastScale_ = 1;
    if (!offset_.isNull())
        setOffset({});
    lastOffset_ = {};
}

bool CompareView::handleScrollZoom(double delta) {
    if (!hoverLocation_)
        return false;
    // The step is proportional to the current scale: a delta of 10 takes 2 to 2.2. The clamp has
    // to follow, since zooming about the pointer can push the image past its edges.
    setScale(scale_ * (1 + delta * kScrollZoomPerUnit), hoverLocation_);
    lastScale_ = scale_;
    clampOffset();
    return true;
}

void CompareView::zoomByKey(double step) {
    // Steps are added, not multiplied: 1, 1.5, 2. With no pointer over the view the zoom goes
    // about the centre.
    setScale(scale_ + step, hoverLocation_);
    lastScale_ = scale_;
    clampOffset();
}

void CompareView::handleNativeGesture(QNativeGestureEvent& event) {
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        magnification_ = 1;
        isPinching_ = false;
        break;
    case Qt::ZoomNativeGesture:
        // Each event carries the change of magnification since the one before.
        magnification_ += event.value();
        // Holds back tiny changes until the pinch has moved by one hundredth; after that it
        // follows even when the fingers return near the start.
        if (!isPinching_ && std::abs(magnification_ - 1) < kPinchThreshold)
            break;
        isPinching_ = true;
        // Taken once per pinch, so a pointer that drifts does not shift the zoom's centre.
        if (!magnifyFocal_)
            magnifyFocal_ = hoverLocation_;
        // Works from the scale at the start of the pinch and the summed change: 0.1 and then 0.15
        // on a scale of 2 give 2 * 1.25 = 2.5. Using the current scale would count the earlier
        // changes twice.
        setScale(std::min(maximumScale, std::max(minimumScale, lastScale_ * magnification_)), magnifyFocal_);
        break;
    case Qt::EndNativeGesture:
        // A pinch that never passed the threshold leaves scale and offset alone. The flag is
        // cleared before the update, so that frame can be drawn smoothly.
        if (std::exchange(isPinching_, false)) {
            magnifyFocal_.reset();
            lastScale_ = scale_;
            clampOffset();
            update();
        }
        magnification_ = 1;
        break;
    default: return;
    }
    event.accept();
}

bool CompareView::isMoving() const { return isAnimating() || isPanning_ || isPinching_; }

bool CompareView::isAnimating() const {
    return shownScale_->isAnimating() || shownOffsetX_->isAnimating() || shownOffsetY_->isAnimating() ||
           convertedOpacity_->isAnimating();
}

// --- Divider ------------------------------------------------------------------------------

void CompareView::setDetectingLongPress(bool pressed) {
    isDetectingLongPress_ = pressed;
    divider_->update();
}

void CompareView::dragDivider(QPointF location) {
    const double W = size_.width();
    if (W <= 2 * kEdgeInset)
        return; // no room between the edges yet
    const double x = std::min(W - kEdgeInset, std::max(location.x(), kEdgeInset));
    const double p = x / W;
    // A pointer held beyond an edge keeps giving the clamped position, so the feedback below comes
    // on reaching the edge and not with each further move.
    if (p == positionX_)
        return;
    if (x == kEdgeInset || x == W - kEdgeInset)
        haptic_.perform(nullptr);
    isDragging_ = true;
    moveDivider(p);
}

// Only the strip the divider swept changes sides; the rest of the picture stays.
void CompareView::moveDivider(double position) {
    // Both ends are worked out before positionX_ is overwritten. Moving from 0.5 to 0.55 in a
    // width of 1000 repaints 499 to 551.
    const double from = positionX_ * size_.width(), to = position * size_.width();
    positionX_ = position;
    layoutOverlays();
    update(QRectF(QPointF(std::min(from, to) - 1, 0), QPointF(std::max(from, to) + 1, size_.height()))
               .toAlignedRect());
}

void CompareView::endDividerDrag() {
    isDragging_ = false;
    divider_->update();
}

void CompareView::nudgeDivider(double fraction) {
    const double W = size_.width();
    if (W <= 2 * kEdgeInset)
        return;
    // Shares the drag's limits but sets no dragging flag and gives no haptic feedback.
    const double x = std::min(W - kEdgeInset, std::max((positionX_ + fraction) * W, kEdgeInset));
    moveDivider(x / W);
}

// --- Layout and painting ------------------------------------------------------------------

void CompareView::layoutOverlays() {
    const int W = width(), H = height();
    QSize before = beforeLabel_->sizeHint(), after = afterLabel_->sizeHint();
    // Labels too wide for the row share it, each eliding its name.
    if (before.width() + after.width() + kOverlaySpacing > W) {
        // In a row of 300, labels of 200 and 120 do not fit with the gap of 8; half is 146, so
        // they become 146 and 120.
        const int half = std::max(0, (W - kOverlaySpacing) / 2);
        before.setWidth(std::min(before.width(), half));
        after.setWidth(std::min(after.width(), half));
    }
    beforeLabel_->setGeometry(0, 0, before.width(), before.height());
    afterLabel_->setGeometry(W - after.width(), 0, after.width(), after.height());
    const QSize badge = zoomBadge_->sizeHint();
    zoomBadge_->setGeometry(W - badge.width() - kOverlaySpacing, H - badge.height() - kOverlaySpacing, badge.width(),
                            badge.height());
    divider_->place(positionX_ * W, H);
}

void CompareView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Must come before the clamp, which reads size_. The divider is stored as a fraction of the
    // width, so it keeps its relative place.
    size_ = QSizeF(size());
    clampOffset();
    layoutOverlays();
}

void CompareView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutOverlays();
    // The first showing starts the conversion; setFile looks at the same flag to choose between
    // loading and cancelling.
    if (!std::exchange(hasBeenShown_, true))
        loadPreview();
    setFocus(Qt::OtherFocusReason);
}

// Both layers inside `band`: the original left of the divider (all of it when the
// converted layer lets it show through), the converted layer right of it.
void CompareView::paintLayers(QPainter& painter, const QRectF& band) const {
    const QRectF stack = displayedImageRect();
    if (stack.isEmpty())
        return;
    const double divider = positionX_ * size_.width();
    const double convertedOpacity = convertedOpacity_->value();
    const bool drawsConverted = previewImage_ && convertedOpacity > 0;
    // The original may be left out right of the divider only when the conversion hides it
    // entirely: during a fade, or with transparent pixels, it has to be painted below.
    const bool coversOriginal = drawsConverted && convertedOpacity >= 1 && previewImage_->isOpaque();
    // Frames of a motion take the nearest pixels of a copy at most twice the size on
    // screen; the frame at rest is smooth.
    const bool smooth = !isMoving();
    if (originalImage_ && !originalImage_->isNull()) { // the original, or the thumbnail until it comes
        painter.save();
        QRectF visible = band.intersected(stack);
        if (coversOriginal)
            visible.setRight(std::min(visible.right(), divider));
        if (!visible.isEmpty()) {
            // Intersecting keeps the rounded clip set by paintEvent; replacing it would paint over
            // the corners.
            painter.setClipRect(visible, Qt::IntersectClip);
            originalImage_->draw(painter, stack, smooth);
        }
        painter.restore();
    }
    if (drawsConverted) {
        painter.save();
        QRectF visible = band.intersected(stack);
        // With the divider right of this band the rectangle gets a negative width, which counts as
        // empty.
        visible.setLeft(std::max(visible.left(), divider));
        if (!visible.isEmpty()) {
            painter.setClipRect(visible, Qt::IntersectClip);
            painter.setOpacity(convertedOpacity);
            previewImage_->draw(painter, stack, smooth);
        }
        painter.restore();
    }
}

void CompareView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF area = rect();
    const QRectF dirty = QRectF(event->rect()).intersected(area);
    // Only the bands that hold the rounded corners are clipped to the curve; the rest
    // takes a plain rectangle, which costs nothing per pixel.
    const double corner = std::ceil(ui::Spacing::cornerRadius * ui::ContinuousRoundedRect::cornerExtent);
    // With corners of 20 a height of 400 splits into 20, 360 and 20. A view no taller than two
    // corners is one clipped band, and the two empty ones are skipped.
    const bool hasMiddle = area.height() > 2 * corner;
    const QRectF bands[] = {
        hasMiddle ? QRectF(0, 0, area.width(), corner) : area,
        hasMiddle ? QRectF(0, corner, area.width(), area.height() - 2 * corner) : QRectF(),
        hasMiddle ? QRectF(0, area.height() - corner, area.width(), corner) : QRectF(),
    };
    for (int i = 0; i < 3; ++i) {
        const QRectF band = bands[i].intersected(dirty);
        if (band.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(band);
        if (i != 1) {
            painter.setRenderHint(QPainter::Antialiasing);
            ui::ContinuousRoundedRect(area, ui::Spacing::cornerRadius).clip(painter);
        }
        paintLayers(painter, band);
        painter.restore();
    }
}

// --- Input ---------------------------------------------------------------------------------

void CompareView::setHoverLocation(std::optional<QPointF> location) {
    // Moves go on arriving outside the view while a button is held; such a position must not
    // become the centre of a zoom.
    if (location && !QRectF(rect()).contains(*location))
        location.reset();
    hoverLocation_ = location;
}

void CompareView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressLocation_ = event->position();
    // Decided at the press, so a drag that begins beside the image does not pan even if it crosses
    // it later.
    pressOnImage_ = displayedImageRect().contains(event->position());
    isPanning_ = false;
    swallowRelease_ = false;
}

void CompareView::mouseMoveEvent(QMouseEvent* event) {
    setHoverLocation(event->position());
    if (!pressLocation_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF translation = event->position() - *pressLocation_;
    // A drag counts as a pan even at scale 1, where it moves nothing, so its release is not taken
    // for a click.
    if (!isPanning_ && pressOnImage_ && QLineF(QPointF(), translation).length() >= kPanDistance)
        isPanning_ = true;
    // Added to the offset from before the press, not to the current one. The image may be pulled
    // past its edges here; the release brings it back through clampOffset.
    if (isPanning_ && scale_ > 1)
        setOffset(lastOffset_ + translation);
}

void CompareView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressLocation_) {
        event->ignore();
        return;
    }
    // Cleared before the early returns below, so each of them ends the press.
    const QPointF press = *std::exchange(pressLocation_, std::nullopt);
    if (std::exchange(swallowRelease_, false))
        return;
    if (std::exchange(isPanning_, false)) {
        clampOffset();
        update();
        return;
    }
    // Reached by drags that began beside the image; they are not clicks either.
    if (QLineF(press, event->position()).length() >= kPanDistance)
        return;
    // A click on the image may be the first of a double click, which resets the zoom;
    // where that would change nothing, or beside the image, the click closes at once.
    const bool zoomAtRest = scale_ == 1 && offset_.isNull();
    if (pressOnImage_ && !zoomAtRest)
        singleClickTimer_.start();
    else
        emit dismissRequested();
}

void CompareView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so beside the image it has to be handled
    // as a normal press.
    if (event->button() != Qt::LeftButton || !displayedImageRect().contains(event->position())) {
        mousePressEvent(event);
        return;
    }
    // The first click's release may have started the timer, which would close the view while the
    // zoom resets.
    singleClickTimer_.stop();
    resetZoom();
    pressLocation_ = event->position();
    // The release that still follows would otherwise count as another click.
    swallowRelease_ = true;
}

void CompareView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHoverLocation(std::nullopt);
}

bool CompareView::eventFilter(QObject* watched, QEvent* event) {
    // The pointer over the divider is still over the area.
    if (watched == divider_ && event->type() == QEvent::MouseMove)
        setHoverLocation(divider_->mapToParent(static_cast<QMouseEvent*>(event)->position()));
    // The filter only observes; the divider still receives its own moves.
    return QWidget::eventFilter(watched, event);
}

bool CompareView::handlesKey(const QKeyEvent& event) const {
    // Shift is allowed, since many keyboards need it to type a plus sign.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0: return true;
    default: return false;
    }
}

void CompareView::keyPressEvent(QKeyEvent* event) {
    // The same test decides which shortcuts are overridden in event(), so a key added to the
    // switch below must also be added there.
    if (!handlesKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The model changes the file after this handler has returned.
        const bool previous = event->key() == Qt::Key_Left;
        // The file is copied because file_ may have changed by then, and with the model as context
        // the call is dropped if the model is destroyed first.
        QTimer::singleShot(0, &viewModel_, [model = &viewModel_, file = file_, previous] {
            previous ? model->showPreviousFile(file) : model->showNextFile(file);
        });
        break;
    }
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomByKey(kZoomKeyStep); break;
    case Qt::Key_Minus: zoomByKey(-kZoomKeyStep); break;
    case Qt::Key_0: resetZoom(); break;
    }
    event->accept();
}

bool CompareView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::NativeGesture: handleNativeGesture(*static_cast<QNativeGestureEvent*>(event)); return true;
    case QEvent::ShortcutOverride:
        // The view's keys win over window shortcuts of the same keys while it has focus.
        if (handlesKey(*static_cast<QKeyEvent*>(event))) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent then handles.
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return QWidget::event(event);
}
