// States of the main window's image area: empty, a grid of photos, a hovered tile,
// a tile's context menu, a tile whose thumbnail failed.

#include "Marrowvane/main-window/grid/ImageGrid.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/main-window/grid/PreviewImage.h"
#include "Marrowvane/model/ViewModel.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>

namespace {

ImageGrid* gridOf(ScreenSession& session) {
    return session.window()->findChild<ImageGrid*>();
}

// Every tile in view has its thumbnail (unless its file cannot give one) and its
// figures after conversion.
bool tilesAreComplete(ScreenSession& session, const std::filesystem::path& broken = {}) {
    ImageGrid* grid = gridOf(session);
    if (!grid || grid->tiles().empty())
        return false;
    for (ImageTile* tile : grid->tiles()) {
        if (tile->file().url == broken)
            continue;
        if (!tile->previewImage().image() || !tile->preview())
            return false;
    }
    return true;
}

void mainWindowWithPhotos(ScreenSession& session, int count) {
    session.setWindow(new MainWindow(session.viewModel()));
    session.importAndWait(session.makePhotos(count));
    session.waitUntil([&session] { return tilesAreComplete(session); });
}

ImageTile* tileAt(ScreenSession& session, std::size_t index) {
    return gridOf(session)->tile(session.viewModel().files().at(index).url);
}

void emptyWindow(ScreenSession& session) {
    session.setWindow(new MainWindow(session.viewModel()));
}

void gridOfTwelve(ScreenSession& session) {
    mainWindowWithPhotos(session, 12);
}

void tileHovered(ScreenSession& session) {
    mainWindowWithPhotos(session, 12);
    session.then([&session] { gridOf(session)->pointerEntered(tileAt(session, 1)->file()); });
}

void tileContextMenu(ScreenSession& session) {
    mainWindowWithPhotos(session, 12);
    session.then([&session] { gridOf(session)->pointerEntered(tileAt(session, 5)->file()); });
    session.then([&session] {
        ImageTile* tile = tileAt(session, 5);
        const QPoint at(tile->width() / 3, tile->height() / 3);
        // Opens the menu and returns when the capture has closed it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tile->mapToGlobal(at));
        QApplication::sendEvent(tile, &event);
    });
}

void thumbnailFailed(ScreenSession& session) {
    session.setWindow(new MainWindow(session.viewModel()));
    auto photos = session.makePhotos(8);
    // The first kilobytes of a photo: the header reads, the picture does not.
    const auto broken = photos.front().parent_path() / "Cut off during copy.jpg";
    QFile whole(QString::fromStdString(photos[3].string()));
    QFile part(QString::fromStdString(broken.string()));
    if (whole.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly))
        part.write(whole.read(2048));
    part.close();
    photos.insert(photos.begin() + 2, broken);
    session.importAndWait(photos);
    session.waitUntil([&session, broken] { return tilesAreComplete(session, broken); });
}

const bool registered = ScreenRegistry::add({
    {QStringLiteral("empty-window"), emptyWindow},
    {QStringLiteral("grid-12-photos"), gridOfTwelve},
    {QStringLiteral("grid-tile-hovered"), tileHovered},
    {QStringLiteral("grid-tile-context-menu"), tileContextMenu},
    {QStringLiteral("grid-thumbnail-failed"), thumbnailFailed},
});

} // namespace
