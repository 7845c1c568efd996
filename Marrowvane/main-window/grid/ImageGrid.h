#pragma once

#include "Marrowvane/model/PathHash.h"
#include "Marrowvane/main-window/grid/TileWork.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

class ImageTile;
struct ImageFile;
class ViewModel;

// The model's files as tiles in adaptive columns of 240 to 480 points, rows 16 points
// apart, in list order. Lazy: tiles (and with them thumbnails and preview
// conversions) exist only for the rows in view and one screen above and below it;
// a tile that leaves that band goes away with its work, and is made again when it
// returns. Meant as the content of a scroll area with a resizable widget: the grid
// takes the height of all its rows and follows the scroll area's viewport.
//
// The tile under the pointer is outlined: `hoveredImageId` is the URL of the tile
// the pointer last entered, and is cleared on leaving only when it still names that
// tile, so moving straight from one tile to the next outlines the second whatever
// order the two events come in. Arrow keys move the keyboard focus between tiles.
class ImageGrid : public QWidget {
    Q_OBJECT
public:
    explicit ImageGrid(ViewModel& viewModel, QWidget* parent = nullptr);
    ~ImageGrid() override;

    struct Columns {
        int count = 1;
        int width = minimumColumnWidth;
        bool operator==(const Columns&) const = default;
    };
    // As many columns of at least 240 points as fit with `spacing` between them,
    // each as wide as the space allows up to 480 points.
    static Columns columns(int availableWidth, int spacing = columnSpacing);

    static constexpr int minimumColumnWidth = 240;
    static constexpr int maximumColumnWidth = 480;
    static constexpr int columnSpacing = 8;
    static constexpr int rowSpacing = 16;

    const std::optional<std::filesystem::path>& hoveredImageId() const { return hoveredImageId_; }
    void pointerEntered(const ImageFile& file);
    void pointerLeft(const ImageFile& file);

    // The tiles that exist now, and the one of a file (none while it is out of view).
    std::vector<ImageTile*> tiles() const;
    ImageTile* tile(const std::filesystem::path& url) const;
    // Where the tile of the file at this list position goes, in grid coordinates.
    QRect cellRect(std::size_t index) const;

    TileWork& work() { return work_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void filesChanged();
    void updateTiles();
    void updateHeight();
    void setHovered(std::optional<std::filesystem::path> url);
    ImageTile* makeTile(const ImageFile& file, int priority);
    void retire(ImageTile* tile);
    // The part of the grid in view: the scroll area's viewport, or the whole grid.
    QRect visibleArea() const;
    void moveFocus(int step);
    int contentWidth() const;

    ViewModel& viewModel_;
    std::optional<std::filesystem::path> hoveredImageId_;
    // Tiles by file URL; a URL listed twice has a tile for each place.
    std::unordered_map<std::filesystem::path, std::vector<ImageTile*>, PathHash> tiles_;
    bool updateQueued_ = false;
    // The destructor deletes the tiles first (cancelling their work), then the pools
    // drop what is queued and wait for what runs.
    TileWork work_;
};
