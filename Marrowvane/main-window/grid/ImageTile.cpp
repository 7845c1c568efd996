#include "Marrowvane/main-window/grid/ImageTile.h"

#include "Marrowvane/main-window/grid/FileSizeView.h"
#include "Marrowvane/main-window/grid/PreviewImage.h"
#include "Marrowvane/main-window/grid/ResolutionView.h"
#include "Marrowvane/resources/Theme.h"
#include "Marrowvane/main-window/grid/TileWork.h"
#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ConversionMemory.h"
#include "platform/appkit/LinkPointerStyle.h"
#include "platform/appkit/Workspace.h"
#include "platform/ui/ContinuousRoundedRect.h"
#include "platform/ui/StrokeStyle.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextStyle.h"
#include "platform/foundation/PathText.h"
#include "platform/ui/Spacing.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont tileFont(ui::TextStyle::Style style) {
    // The window's texts are monospaced and medium unless a view says otherwise.
    return ui::TextStyle::font(style, ui::TextStyle::Design::monospaced, QFont::Medium);
}

} // namespace

ImageTile::ImageTile(ImageFile file, bool isHovering, ViewModel& viewModel, TileWork& work, int priority,
                     QWidget* parent)
    : QWidget(parent), file_(std::move(file)), isHovering_(isHovering), viewModel_(viewModel), work_(work),
      priority_(priority), thumbnail_(new PreviewImage(file_.url, work.thumbnailQueue(), priority, this)),
      strip_(new QWidget(this)), name_(new QLabel(strip_)),
      sizes_(new FileSizeView(file_.fileSize, std::nullopt, strip_)),
      resolution_(new ResolutionView(file_.dimensions, file_.dimensions, strip_)), outline_(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    appkit::linkPointerStyle(*this);
    setAccessibleName(displayedName());
    makeStrip();
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline_->installEventFilter(this);

    connect(&viewModel_, &ViewModel::conversionSettingsChanged, this, &ImageTile::configurationChanged);
    const double thumbnailEdge = PreviewImage::thumbnailPoints * PreviewImage::thumbnailScale;
    thumbnail_->setMemoryNeed(
        ConversionMemory::decodeEstimate(file_.dimensions, file_.referencedPixels, thumbnailEdge * thumbnailEdge));
    connect(thumbnail_, &PreviewImage::failed, this, &ImageTile::showFailures);
    showFigures();
}

// The service drops this tile's requests when it is destroyed.
ImageTile::~ImageTile() = default;

void ImageTile::makeStrip() {
    strip_->installEventFilter(this);
    auto* lines = new QVBoxLayout(strip_);
    lines->setContentsMargins(stripPadding, stripPadding, stripPadding, stripPadding);
    lines->setSpacing(2);
    // The name as it is on disk: never rich text, one line.
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(tileFont(ui::TextStyle::Style::footnote));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = name_->palette();
    palette.setColor(QPalette::WindowText, ui::SystemColor::primaryLabel());
    name_->setPalette(palette);
    sizes_->setFont(tileFont(ui::TextStyle::Style::caption2));
    resolution_->setFont(tileFont(ui::TextStyle::Style::caption2));
    lines->addWidget(name_);
    lines->addWidget(sizes_);
    lines->addWidget(resolution_);
}

QString ImageTile::displayedName() const {
    return foundation::pathText(file_.url.filename());
}

void ImageTile::setHovering(bool hovering) {
    if (hovering == isHovering_)
        return;
    isHovering_ = hovering;
    outline_->update();
}

// --- Figures --------------------------------------------------------------------------

void ImageTile::showFigures() {
    const Size after = viewModel_.converterConfiguration().outputDimensions(file_.dimensions);
    resolution_->setSizes(file_.dimensions, after);
    // Until a preview exists the size after conversion reads "...".
    sizes_->setNewSize(preview_ ? std::optional<qint64>(preview_->size) : std::nullopt);
    showFailures();
}

void ImageTile::configurationChanged() {
    // The pixel size follows at once; the byte size waits for the conversion.
    showFigures();
    if (isPreviewRequested_)
        loadPreview();
}

void ImageTile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(isPreviewRequested_, true))
        loadPreview();
}

void ImageTile::loadPreview() {
    // The figures of the last preview stay until the new one arrives; a failed
    // conversion leaves the tile without a figure after conversion.
    viewModel_.previews().request(
        *this, file_,
        [this](PreviewService::Result result) {
            preview_ = std::move(result.preview);
            previewFailure_ = result.failure ? std::optional<QString>(QString::fromStdString(*result.failure))
                                             : std::nullopt;
            showFigures();
        },
        {PreviewService::Lane::grid, priority_, {}});
}

void ImageTile::showFailures() {
    QStringList reasons;
    if (const auto& failure = thumbnail_->failure())
        reasons << tr("No thumbnail: %1").arg(*failure);
    if (previewFailure_)
        reasons << tr("Conversion failed: %1").arg(*previewFailure_);
    setToolTip(reasons.join(QLatin1Char('\n')));
    sizes_->setFailed(previewFailure_.has_value());
    setAccessibleDescription(reasons.isEmpty() ? sizes_->accessibleName() + QStringLiteral("; ") +
                                                     resolution_->accessibleName()
                                               : reasons.join(QStringLiteral("; ")));
}

// --- Pointer and keyboard ----------------------------------------------------------------

void ImageTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit pointerEntered(file_);
}

void ImageTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit pointerLeft(file_);
}

void ImageTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void ImageTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // Like a button: releasing outside the tile cancels the click.
    if (rect().contains(event->position().toPoint()))
        open();
    event->accept();
}

void ImageTile::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open();
        event->accept();
        return;
    default:
        // Arrows go to the grid, which moves the focus between tiles.
        QWidget::keyPressEvent(event);
    }
}

void ImageTile::open() {
    viewModel_.setComparingFile(file_);
}

void ImageTile::contextMenuEvent(QContextMenuEvent* event) {
    // The menu outlives the tile: the grid retires a tile whose file finished converting
    // or that left the kept rows while the menu is open. So it is a window of its own,
    // opened with popup() and deleted when it closes, and its actions hold only the
    // model and a copy of the file.
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(palette());
    menu->setAccessibleName(tr("Image"));
    ViewModel* model = &viewModel_;
    const ImageFile file = file_;
    const auto isListed = [model, file] {
        const std::vector<ImageFile>& files = model->files();
        return std::find(files.begin(), files.end(), file) != files.end();
    };
    // The model is the actions' context: a menu left open while the model goes
    // calls nothing.
    connect(menu->addAction(tr("Show in File Manager")), &QAction::triggered, model, [model, file, isListed] {
        if (isListed())
            model->workspace().activateFileViewerSelecting({file.url});
    });
    connect(menu->addAction(tr("Delete")), &QAction::triggered, model, [model, file, isListed] {
        if (isListed())
            model->removeFile(file);
    });
    menu->popup(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos());
    event->accept();
}

void ImageTile::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    outline_->update();
}

void ImageTile::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    outline_->update();
}

// --- Layout and painting -------------------------------------------------------------------

void ImageTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    thumbnail_->setGeometry(rect());
    const int stripHeight = strip_->sizeHint().height();
    strip_->setGeometry(0, height() - stripHeight, width(), stripHeight);
    outline_->setGeometry(rect());
    outline_->raise();
    elideName();
}

void ImageTile::elideName() {
    const int available = width() - 2 * stripPadding;
    name_->setText(name_->fontMetrics().elidedText(displayedName(), Qt::ElideRight, qMax(0, available)));
}

bool ImageTile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (watched == strip_)
            paintStrip(*strip_);
        else if (watched == outline_)
            paintOutline(*outline_);
    } else if (event->type() == QEvent::FontChange && watched == name_) {
        elideName();
    }
    return QWidget::eventFilter(watched, event);
}

void ImageTile::paintStrip(QWidget& strip) {
    // The strip lies inside the tile's rounded corners: its band is drawn once per
    // size and then only copied, so a paint neither clips nor fills a path.
    const qreal ratio = strip.devicePixelRatioF();
    const QString key = QStringLiteral("grid.ImageTile.strip/%1x%2/%3x%4/%5")
                            .arg(strip.width())
                            .arg(strip.height())
                            .arg(width())
                            .arg(height() - strip.y())
                            .arg(ratio);
    QPixmap band;
    if (!QPixmapCache::find(key, &band)) {
        band = QPixmap((QSizeF(strip.size()) * ratio).toSize());
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath tile = ui::ContinuousRoundedRect(QRectF(rect()).translated(-strip.pos()), ui::Spacing::cornerRadius).path();
        QPainterPath area;
        area.addRect(QRectF(strip.rect()));
        painter.fillPath(tile.intersected(area), QColor(0, 0, 0, 191));
        painter.end();
        QPixmapCache::insert(key, band);
    }
    QPainter(&strip).drawPixmap(0, 0, band);
}

void ImageTile::paintOutline(QWidget& overlay) {
    if (!isHovering_ && !hasFocus())
        return;
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::ContinuousRoundedRect shape(QRectF(overlay.rect()), ui::Spacing::cornerRadius);
    // A 2-point line on the edge, clipped: the inner point shows.
    shape.clip(painter);
    shape.stroke(painter, Theme::color(), ui::StrokeStyle{2.0, Qt::FlatCap, Qt::MiterJoin, 10.0, {}, 0.0});
}
