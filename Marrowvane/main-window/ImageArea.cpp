/*
 * Stacks the layers of the image area: painted background, scrolling grid, compare overlay, drop
 * effect, corner mask, outline and prompt. The model's signals open, switch or close the compare
 * overlay and show or hide the prompt, while setTargeted drives the outline and the drop effect.
 * Overlays come and go at run time, so whatever adds one must give it the contents rectangle and
 * call stackOverlays. The background is kept as a pixmap and rebuilt only when its size or pixel
 * ratio changes.
 */
#include "Marrowvane/main-window/ImageArea.h"

#include "Marrowvane/main-window/BackgroundPattern.h"
#include "Marrowvane/main-window/compare/CompareOverlay.h"
#include "Marrowvane/main-window/DropOutline.h"
#include "Marrowvane/main-window/grid/ImageGrid.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/main-window/grid/PreviewImage.h"
#include "Marrowvane/main-window/Lightspeed.h"
#include "Marrowvane/main-window/styles/PlainButtonStyle.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/CornerMask.h"
#include "platform/ui/Spacing.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TransitionPlayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>

namespace {

// A thin, rounded scroll indicator that sits on the black area without a track.
const char* scrollIndicatorStyle = R"(
QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0; }
QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 32px; margin: 0 1px; }
QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 120); }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

} // namespace

ImageArea::ImageArea(ViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), scrollArea_(new QScrollArea(this)),
      cornerMask_(new ui::CornerMask(ui::Spacing::cornerRadius, Qt::black, this)), outline_(new DropOutline(this)),
      prompt_(new StyledButton(std::make_shared<PlainButtonStyle>(), this)) {
    setObjectName(QStringLiteral("imageArea"));
    // The layers are placed by contentsRect(), so these margins are what keeps them away from the
    // left and right edges.
    setContentsMargins(ui::Spacing::standardPadding, 0, ui::Spacing::standardPadding, 0);

    scrollArea_->setObjectName(QStringLiteral("imageScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->verticalScrollBar()->setStyleSheet(QString::fromLatin1(scrollIndicatorStyle));
    // The viewport and the grid stay unfilled so that the pattern drawn by paintEvent shows
    // between the tiles.
    scrollArea_->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the grid. followComparingFile casts this widget back to
    // ImageGrid to find thumbnails.
    scrollArea_->setWidget(new ImageGrid(viewModel_));
    // Marked translucent, the content keeps Qt from repainting what lies beneath the
    // drop effect above it, which then draws over its own last frame; leaving its
    // background unfilled is all it needs.
    scrollArea_->widget()->setAttribute(Qt::WA_TranslucentBackground, false);
    scrollArea_->widget()->setAutoFillBackground(false);
    scrollArea_->widget()->setContentsMargins(ui::Spacing::standardPadding, ui::Spacing::standardPadding,
                                              ui::Spacing::standardPadding, ui::Spacing::standardPadding);

    prompt_->setObjectName(QStringLiteral("dropPrompt"));
    prompt_->setText(tr("Drop Images Here"));
    prompt_->setAccessibleName(prompt_->text());
    prompt_->setForeground(ui::SystemColor::gray());
    connect(prompt_, &QAbstractButton::clicked, &viewModel_, &ViewModel::showImportPanel);

    connect(&viewModel_, &ViewModel::comparingFileChanged, this, &ImageArea::followComparingFile);
    connect(&viewModel_, &ViewModel::filesChanged, this, &ImageArea::updatePrompt);
    // The signals report changes only, so the state the model already has is applied here by hand.
    followComparingFile();
    updatePrompt();
    stackOverlays();
}

ImageArea::~ImageArea() = default;

void ImageArea::setTargeted(bool targeted) {
    if (targeted == isTargeted_)
        return;
    // Set before updatePrompt, which reads it.
    isTargeted_ = targeted;
    outline_->setTargeted(targeted);
    showDropEffect(targeted);
    updatePrompt();
}

void ImageArea::updatePrompt() {
    // While a drag hovers, the prompt appears even over a filled grid.
    prompt_->setVisible(isTargeted_ || viewModel_.files().empty());
}

void ImageArea::showDropEffect(bool shown) {
    if (shown) {
        // A new effect each time, so its time starts again from 0.
        auto* effect = new Lightspeed(150, 80, 45, QDateTime::currentDateTime(), this);
        effect->setGeometry(contentsRect());
        effect->hide();
        // As a child of the effect, the player is destroyed with it, and the removal below can
        // find it with findChild.
        auto* fade = new ui::TransitionPlayer(*effect, ui::Transition::opacity(), effect);
        dropEffect_ = effect;
        stackOverlays();
        fade->insert();
        return;
    }
    if (!dropEffect_)
        return;
    // The member is cleared before the fade-out starts. A drag that returns meanwhile gets an
    // effect of its own, and the old one is removed by its own callback.
    QWidget* leaving = std::exchange(dropEffect_, nullptr);
    if (auto* fade = leaving->findChild<ui::TransitionPlayer*>())
        fade->remove(ui::AnimationCurve::defaultAnimation(), [leaving] { leaving->deleteLater(); });
    else
        leaving->deleteLater();
}

void ImageArea::followComparingFile() {
    const std::optional<ImageFile> file = viewModel_.comparingFile();
    // No file closes the overlay, a different file is handed to the open one, and a file without
    // an overlay creates one. If the same file is reported again, nothing happens.
    if (compareOverlay_ && !file) {
        delete compareOverlay_;
        compareOverlay_ = nullptr;
    }
    // Stepping to another file keeps the compare view (and its divider) on screen.
    if (compareOverlay_ && file && !(compareOverlay_->file() == *file))
        compareOverlay_->setFile(*file);
    if (file && !compareOverlay_) {
        // The tile's thumbnail shows the photo at once, until the original is decoded.
        auto thumbnails = [grid = QPointer<ImageGrid>(qobject_cast<ImageGrid*>(scrollArea_->widget()))](
                              const std::filesystem::path& url) {
            // The overlay may ask at any time, so the grid is held by a QPointer and checked. A
            // missing grid, tile or thumbnail gives a null image.
            ImageTile* tile = grid ? grid->tile(url) : nullptr;
            if (!tile || !tile->previewImage().image())
                return QImage();
            return *tile->previewImage().image();
        };
        compareOverlay_ = new CompareOverlay(*file, viewModel_, thumbnails, this);
        compareOverlay_->setGeometry(contentsRect());
        compareOverlay_->show();
        // A new child starts on top of its siblings, so the mask, outline and prompt have to be
        // raised above it again.
        stackOverlays();
    }
}

void ImageArea::stackOverlays() {
    // From the bottom: grid, compare overlay, drop effect, corner mask (which rounds
    // the corners of all three), outline, prompt.
    if (dropEffect_)
        dropEffect_->raise();
    // The order of these calls is the stacking order, as each raise puts its widget above all the
    // others. The grid and the compare overlay are not raised and so stay below.
    cornerMask_->raise();
    outline_->raise();
    prompt_->raise();
}

void ImageArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect area = contentsRect();
    for (QWidget* layer : {static_cast<QWidget*>(scrollArea_), static_cast<QWidget*>(cornerMask_),
                           static_cast<QWidget*>(outline_)})
        layer->setGeometry(area);
    // These two layers exist only at times. When created between resizes they take their geometry
    // from the code that creates them.
    if (compareOverlay_)
        compareOverlay_->setGeometry(area);
    if (dropEffect_)
        dropEffect_->setGeometry(area);
    // The prompt gets only the size it needs, since a larger button would cover tiles and take
    // their clicks.
    QRect prompt(QPoint(), prompt_->sizeHint());
    prompt.moveCenter(area.center());
    prompt_->setGeometry(prompt);
}

void ImageArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect() & contentsRect();
    const qreal ratio = devicePixelRatioF();
    // The source rectangle is in device pixels and starts at the contents' corner. With contents
    // at x = 20 and ratio 2, a dirty strip at x = 30, 50 wide, is read from pixel 20, 100 wide.
    const QRect source(QPoint(qRound((dirty.x() - contentsRect().x()) * ratio), qRound((dirty.y() - contentsRect().y()) * ratio)),
                       QSize(qRound(dirty.width() * ratio), qRound(dirty.height() * ratio)));
    painter.drawPixmap(dirty, background(), source);
}

const QPixmap& ImageArea::background() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = contentsRect().size() * ratio;
    // A pixmap's size is in device pixels, so it is compared with the scaled size: 300 by 200
    // points at ratio 1.5 are 450 by 300 pixels. The ratio is checked too, because different sizes
    // and ratios can give the same pixels.
    if (background_.size() == pixels && qFuzzyCompare(background_.devicePixelRatio(), ratio)) return background_;
    background_ = QPixmap(pixels);
    // Set before the painter opens, so that the drawing below can use points.
    background_.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners outside the clip must stay see-through.
    background_.fill(Qt::transparent);
    QPainter painter(&background_);
    const QRectF area(QPointF(), QSizeF(contentsRect().size()));
    // The clip comes before both fills, so black and pattern get the same rounded edge.
    ui::ContinuousRoundedRect(area, ui::Spacing::cornerRadius).clip(painter);
    painter.fillRect(area, Qt::black);
    // The tile is drawn for the same ratio, so its dots are not scaled again.
    painter.drawTiledPixmap(area, QPixmap::fromImage(BackgroundPattern::tile(ratio)), QPointF());
    return background_;
}
