// States of the main window around the grid: the empty window with its prompt, a
// drag hovering over it (dashed outline, drop effect), a run in progress (marching
// progress line, status text), and the window at its minimum size.

#include "Marrowvane/main-window/ContentView.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/model/Progress.h"
#include "Marrowvane/model/ViewModel.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace {

// The window must contain a ContentView, as the result is used without a check. The reference
// lives as long as the session keeps this window.
ContentView& showMainWindow(ScreenSession& session, QSize size = QSize(1100, 760)) {
    auto* window = new MainWindow(session.viewModel());
    session.setWindow(window, size);
    return *window->findChild<ContentView*>();
}

void emptyWithPrompt(ScreenSession& session) { showMainWindow(session); }

void dragHovering(ScreenSession& session) {
    const auto photos = session.makePhotos(6);
    session.importAndWait(photos);
    ContentView& content = showMainWindow(session);
    // The drag event only holds a plain pointer to the data. The step's shared copy keeps the data
    // alive until the event has been delivered, long after this function has returned.
    auto data = std::make_shared<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(photos.front().string()))});
    session.then([&content, data] {
        // Only the enter event is sent, with no leave or drop after it, so the view stays in its
        // hovering state for the capture.
        QDragEnterEvent enter(content.rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&content, &enter);
    });
    session.setSettleTime(std::chrono::milliseconds(1200));
}

void converting(ScreenSession& session) {
    session.importAndWait(session.makePhotos(12));
    showMainWindow(session);
    Progress& progress = session.viewModel().progress();
    // No conversion runs: the figures are set by hand, 5 of 12 to match the imported photos. They
    // come before the flag, so the run already has them when it shows as started.
    session.then([&progress] {
        progress.setNumberOfFilesToConvert(12);
        progress.setNumberOfFilesConverted(5);
        progress.setIsConverting(true);
    });
    session.setSettleTime(std::chrono::milliseconds(830));
}

// Photos are imported first, so the smallest window is captured with content in it.
void minimumSize(ScreenSession& session) {
    session.importAndWait(session.makePhotos(4));
    showMainWindow(session, MainWindow::minimumContentSize);
}

const bool registered = ScreenRegistry::add({
    {QStringLiteral("window-prompt"), emptyWithPrompt},
    {QStringLiteral("window-drag-hover"), dragHovering},
    {QStringLiteral("window-converting"), converting},
    {QStringLiteral("window-minimum-size"), minimumSize},
});

} // namespace
