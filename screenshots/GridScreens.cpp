// States of the main window's image area: empty, a grid of photos, a hovered tile,
// a tile's context menu, a tile whose thumbnail failed.

#include "Marrowvane/MainWindow.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

namespace {

void emptyWindow(ScreenSession& session) {
    session.setWindow(new MainWindow(session.viewModel()));
}

const bool registered = ScreenRegistry::add({
    {QStringLiteral("empty-window"), emptyWindow},
});

} // namespace
