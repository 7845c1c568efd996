/*
 * Lays the model's files out in centred columns and keeps tile widgets just for the rows near the
 * viewport. Changes to the files, resizing, scrolling, showing and arrow keys lead to updateTiles,
 * which works out a band of rows from visibleArea, reuses matching tiles from tiles_, retires the
 * others and makes what is lacking. The layout arithmetic comes from columns(), so cellRect,
 * heightForWidth and the band agree. Hover is kept as a URL rather than a tile, so it outlives
 * widgets that are retired and made again.
 */
#include "Marrowvane/main-window/grid/ImageGrid.h"

#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/model/ViewModel.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

ImageGrid::ImageGrid(ViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("imageGrid"));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&viewModel_, &ViewModel::filesChanged, this, &ImageGrid::filesChanged);
    updateHeight();
}

ImageGrid::~ImageGrid() {
    // The tiles in the map go while work_ still exists; QWidget would delete its children only
    // after the members are destroyed.
    for (auto& [url, tiles] : tiles_)
        qDeleteAll(tiles);
    tiles_.clear();
}

ImageGrid::Columns ImageGrid::columns(int availableWidth, int spacing) {
    // Adding one spacing makes up for the last column having none after it: 1000 wide gives 1008 /
    // 248 = 4 columns of (1000 - 24) / 4 = 244. A width of 100 gives 0, raised to one column of
    // 100.
    const int count = std::max(1, (availableWidth + spacing) / (minimumColumnWidth + spacing));
    const int width = (availableWidth - spacing * (count - 1)) / count;
    return {count, std::clamp(width, 0, maximumColumnWidth)};
}

int ImageGrid::contentWidth() const {
    return contentsRect().width();
}

QRect ImageGrid::cellRect(std::size_t index) const {
    const Columns layout = columns(contentWidth());
    const int row = int(index / std::size_t(layout.count));
    const int column = int(index % std::size_t(layout.count));
    // Columns held at their widest leave space at the sides: the grid is centred.
    const int used = layout.count * layout.width + (layout.count - 1) * columnSpacing;
    // With 487 available there is one column, held at 480, and it starts 3 in from the left.
    const int left = contentsRect().left() + std::max(0, (contentWidth() - used) / 2);
    return {left + column * (layout.width + columnSpacing), contentsRect().top() + row * (ImageTile::tileHeight + rowSpacing),
            layout.width, ImageTile::tileHeight};
}

int ImageGrid::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const std::size_t count = viewModel_.files().size();
    // Without this, zero rows would count as -1 gaps and take rowSpacing off the height.
    if (count == 0)
        return margins.top() + margins.bottom();
    const Columns layout = columns(width - margins.left() - margins.right());
    // Rounds up so that a partly filled row counts: 9 files in 4 columns give (9 + 3) / 4 = 3
    // rows.
    const int rows = int((count + std::size_t(layout.count) - 1) / std::size_t(layout.count));
    return margins.top() + margins.bottom() + rows * ImageTile::tileHeight + (rows - 1) * rowSpacing;
}

QSize ImageGrid::sizeHint() const {
    const int width = minimumColumnWidth + contentsMargins().left() + contentsMargins().right();
    return {width, heightForWidth(width)};
}

void ImageGrid::updateHeight() {
    // The scroll area gives the grid at least this height, so every row can be reached.
    setMinimumHeight(heightForWidth(width()));
}

QRect ImageGrid::visibleArea() const {
    auto* viewport = parentWidget();
    // Scrolled down by 300, the grid sits at y -300 in the viewport, so the visible part starts at
    // 300 in grid coordinates.
    if (viewport && qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()))
        return rect().intersected(QRect(-pos(), viewport->size()));
    // Outside a scroll area the whole grid counts as in view, so no row within it is left without
    // tiles.
    return rect();
}

// --- Tiles ---------------------------------------------------------------------------------

void ImageGrid::filesChanged() {
    updateHeight();
    updateTiles();
}

// The tile is told at birth whether its URL is hovered, because setHovered does nothing while the
// URL stays the same.
ImageTile* ImageGrid::makeTile(const ImageFile& file, int priority) {
    auto* tile = new ImageTile(file, hoveredImageId_ == file.url, viewModel_, work_, priority, this);
    connect(tile, &ImageTile::pointerEntered, this, &ImageGrid::pointerEntered);
    connect(tile, &ImageTile::pointerLeft, this, &ImageGrid::pointerLeft);
    return tile;
}

void ImageGrid::updateTiles() {
    // Cleared at the start, so a move from here on can queue another pass.
    updateQueued_ = false;
    const auto& files = viewModel_.files();
    const QRect visible = visibleArea();
    // One screen above and below stays made, so a short scroll back costs nothing.
    const QRect band = visible.adjusted(0, -visible.height(), 0, visible.height());
    const Columns layout = columns(contentWidth());
    const int rowHeight = ImageTile::tileHeight + rowSpacing;
    const int top = contentsRect().top();
    // The band reaches above the grid when scrolled near the top; the negative row is raised to 0.
    const auto firstRow = std::size_t(std::max(0, (band.top() - top) / rowHeight));
    const auto lastRow = std::size_t(std::max(0, (band.bottom() - top) / rowHeight));
    const std::size_t first = std::min(files.size(), firstRow * std::size_t(layout.count));
    // One past the last file of the band: 10 files in 4 columns with lastRow 2 give min(10, 12) =
    // 10.
    const std::size_t end = std::min(files.size(), (lastRow + 1) * std::size_t(layout.count));

    // The tiles made so far are taken by URL; those left over go away.
    auto previous = std::move(tiles_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    tiles_.clear();
    std::vector<std::pair<std::size_t, ImageTile*>> fresh;
    // With nothing visible no tile is kept, and the loop over `previous` retires them all.
    for (std::size_t index = first; index < end && !visible.isEmpty(); ++index) {
        const ImageFile& file = files[index];
        ImageTile* tile = nullptr;
        // Each tile is popped as it is taken, so a URL listed twice cannot get the same widget for
        // both places.
        if (auto found = previous.find(file.url); found != previous.end() && !found->second.empty()) {
            tile = found->second.back();
            found->second.pop_back();
            // The same place in the list may now hold a changed file (a new size on disk).
            if (!(tile->file() == file)) {
                retire(tile);
                tile = nullptr;
            }
        }
        if (!tile)
            fresh.emplace_back(index, nullptr);
        else
            tile->setGeometry(cellRect(index));
        // A null holds the place of a tile still to be made; the last loop fills it, and
        // setHovered skips it until then.
        tiles_[file.url].push_back(tile);
    }
    for (auto& [url, tiles] : previous) {
        for (ImageTile* tile : tiles)
            retire(tile);
    }

    // New tiles: those in view first, and newer passes before older queued work.
    const int base = work_.nextPriority() * 2;
    // The stable sort moves cells in view to the front and keeps list order within both groups.
    std::stable_sort(fresh.begin(), fresh.end(), [&](const auto& a, const auto& b) {
        return cellRect(a.first).intersects(visible) && !cellRect(b.first).intersects(visible);
    });
    for (auto& [index, slot] : fresh) {
        const ImageFile& file = files[index];
        const bool inView = cellRect(index).intersects(visible);
        // The doubled base leaves room for the in-view bit: 5 becomes 10 or 11 and 6 becomes 12 or
        // 13, so priorities of different passes do not mix.
        ImageTile* tile = makeTile(file, base + (inView ? 1 : 0));
        tile->setGeometry(cellRect(index));
        auto& tiles = tiles_[file.url];
        *std::find(tiles.begin(), tiles.end(), nullptr) = tile;
        tile->show();
    }
}

void ImageGrid::retire(ImageTile* tile) {
    // Its pointer events no longer count, and it is deleted from the event loop: the
    // tile may be the one handling the event that changed the list.
    disconnect(tile, nullptr, this, nullptr);
    // Hidden right away, since the deletion waits for the event loop and the tile would otherwise
    // still be drawn.
    tile->hide();
    tile->deleteLater();
}

// Follows the order of the hash map, not that of the file list.
std::vector<ImageTile*> ImageGrid::tiles() const {
    std::vector<ImageTile*> all;
    for (const auto& [url, tiles] : tiles_)
        all.insert(all.end(), tiles.begin(), tiles.end());
    return all;
}

ImageTile* ImageGrid::tile(const std::filesystem::path& url) const {
    const auto found = tiles_.find(url);
    return found == tiles_.end() || found->second.empty() ? nullptr : found->second.front();
}

void ImageGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the column count, and with it the number of rows and the height.
    updateHeight();
    updateTiles();
}

void ImageGrid::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Scrolling moves the grid in its viewport; new rows come into view.
    if (!updateQueued_) {
        // Further moves before the queued call runs share that one pass.
        updateQueued_ = true;
        QMetaObject::invokeMethod(this, &ImageGrid::updateTiles, Qt::QueuedConnection);
    }
}

bool ImageGrid::event(QEvent* event) {
    // The viewport changed size without the grid changing its own (a taller window).
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        updateTiles();
    return QWidget::event(event);
}

// --- Hover ------------------------------------------------------------------------------------

void ImageGrid::pointerEntered(const ImageFile& file) {
    setHovered(file.url);
}

void ImageGrid::pointerLeft(const ImageFile& file) {
    if (hoveredImageId_ == file.url)
        setHovered(std::nullopt);
}

void ImageGrid::setHovered(std::optional<std::filesystem::path> url) {
    if (url == hoveredImageId_)
        return;
    // Stored before the tiles are told, as the comparison below uses the new value. Tiles sharing
    // a URL are outlined together.
    hoveredImageId_ = std::move(url);
    for (auto& [tileURL, tiles] : tiles_)
        for (ImageTile* tile : tiles)
            if (tile)
                tile->setHovering(hoveredImageId_ == tileURL);
}

// --- Keyboard ---------------------------------------------------------------------------------

void ImageGrid::keyPressEvent(QKeyEvent* event) {
    const int count = columns(contentWidth()).count;
    switch (event->key()) {
    case Qt::Key_Left: moveFocus(-1); break;
    case Qt::Key_Right: moveFocus(1); break;
    case Qt::Key_Up: moveFocus(-count); break;
    case Qt::Key_Down: moveFocus(count); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ImageGrid::moveFocus(int step) {
    // The starting point is the focused tile; when something else or nothing has the focus, the
    // key moves nothing.
    const auto* focused = qobject_cast<ImageTile*>(focusWidget());
    const auto& files = viewModel_.files();
    if (!focused || files.empty())
        return;
    const auto at = std::find(files.begin(), files.end(), focused->file());
    if (at == files.end())
        return;
    // Steps past either end stop at the first or last file: with 10 files in 4 columns, Down from
    // 7 aims at 11 and lands on 9, and Up from 2 lands on 0.
    const auto target = std::size_t(std::clamp<std::ptrdiff_t>((at - files.begin()) + step, 0, files.size() - 1));
    const QRect cell = cellRect(target);
    auto* viewport = parentWidget();
    // The margin of half a cell plus the row gap around the centre brings the whole height of the
    // tile into view.
    if (auto* scroll = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr)
        scroll->ensureVisible(cell.center().x(), cell.center().y(), 0, cell.height() / 2 + rowSpacing);
    // Scrolling only queues a pass through moveEvent, but the target's tile must exist now to take
    // the focus, so the pass is run directly.
    updateTiles();
    if (ImageTile* tile = this->tile(files[target].url))
        tile->setFocus(Qt::TabFocusReason);
}
