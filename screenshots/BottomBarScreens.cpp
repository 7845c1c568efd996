// States of the bottom bar: the columns for several output types, the AVIF marker's
// popover, the type, size and icon-size menus, the custom-size field, a long output
// folder name and the Stop button of a run.

#include "Marrowvane/main-window/bottom-bar/AVIFHelp.h"
#include "Marrowvane/main-window/bottom-bar/BottomBar.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/main-window/bottom-bar/MaxSizeMenu.h"
#include "Marrowvane/main-window/bottom-bar/TypePicker.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>

namespace {

// Enough for a state that opens nothing: showBar spends 16 pixels of it on the top margin, which
// leaves 104 for the bar and the stretch under it.
constexpr int barOnlyHeight = 120;
// Room below the bar for its menus, which open downwards here.
constexpr int withMenusHeight = 460;

// The bar on the window's black, at the top so its menus open inside the capture.
BottomBar& showBar(ScreenSession& session, int height = barOnlyHeight) {
    // Made without a parent because setWindow hands it to the session, which deletes it. The
    // layout makes the bar a child of this host, so the returned reference stays valid until the
    // session ends or takes another window, and queued steps may keep it.
    auto* host = new QWidget;
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::black);
    host->setPalette(palette);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 16, 0, 0);
    auto* bar = new BottomBar(session.viewModel());
    layout->addWidget(bar);
    // Takes up the height the bar does not need, so that a taller window, such as withMenusHeight,
    // adds room below the bar and not around it.
    layout->addStretch();
    session.setWindow(host, QSize(1100, height));
    return *bar;
}

// Passes the model's current type along with the new one, so that callers only name the type they
// want.
void setType(ViewModel& model, const uti::UTType& type) { model.setFileType(model.fileType(), type); }

// Opens the submenu behind `title` of an open menu, as the Right key does.
void openSubmenu(QMenu& menu, const QString& title) {
    // The title must equal the action's text exactly, in the language shown, which is why callers
    // pass it through the tr() of the class that owns the menu. The first match is used; with no
    // match the menu stays as it is.
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            // The Right key acts on the menu's active action, so the entry has to be made active
            // before the key is sent.
            menu.setActiveAction(action);
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack.
            QCoreApplication::sendEvent(&menu, &right);
            return;
        }
    }
}

// Gives the plain type states the same mode, size, quality and EXIF choice, so that their pictures
// differ only by output type. The model is complete before showBar builds the bar from it.
void barFor(ScreenSession& session, const uti::UTType& type) {
    ViewModel& model = session.viewModel();
    setType(model, type);
    model.setResizeMode(ResizeMode::maxLongEdge);
    // Counted from zero, so this is the fourth video size; the list must hold at least four.
    model.setMaxSize(PixelSize::videoSizes().at(3));
    model.setQuality(0.7);
    model.setShouldIncludeExif(false);
    showBar(session);
}

void jpeg(ScreenSession& session) { barFor(session, uti::UTType::jpeg()); }
void png(ScreenSession& session) { barFor(session, uti::UTType::png()); }
void webp(ScreenSession& session) { barFor(session, uti::UTType::webp()); }

// The popover waits for a queued step because the window is not shown yet while the state is being
// built. The move comes after showBar, since session.window() is null until setWindow has been
// called.
void avifWithHelp(ScreenSession& session) {
    setType(session.viewModel(), ImageConverter::avifType());
    BottomBar& bar = showBar(session, 300);
    session.window()->move(0, 200);
    session.then([&bar] { bar.avifHelp()->setPopoverPresented(true); });
}

// Uses the taller window so that the size menu, opened by the queued click, fits below the bar.
void icoSizeMenu(ScreenSession& session) {
    ViewModel& model = session.viewModel();
    setType(model, uti::UTType::ico());
    model.setResizeMode(ResizeMode::maxLongEdge);
    BottomBar& bar = showBar(session, withMenusHeight);
    session.then([&bar] { bar.maxSizeMenu()->click(); });
}

void resizeOriginal(ScreenSession& session) {
    ViewModel& model = session.viewModel();
    setType(model, uti::UTType::heic());
    model.setResizeMode(ResizeMode::original);
    showBar(session);
}

// The choice of a custom size and its number are two separate settings: custom() selects the
// entry, and 2048 is the value that goes with it.
void customSize(ScreenSession& session) {
    ViewModel& model = session.viewModel();
    setType(model, uti::UTType::heic());
    model.setResizeMode(ResizeMode::maxWidth);
    model.setMaxSize(PixelSize::custom());
    model.setCustomMaxSize(2048);
    showBar(session);
}

void typeMenuMore(ScreenSession& session) {
    setType(session.viewModel(), uti::UTType::heic());
    BottomBar& bar = showBar(session, withMenusHeight);
    // The click and the submenu are separate steps, because each step runs after the events of the
    // previous one. By the second step the type menu is open and can take the key.
    session.then([&bar] { bar.typePicker()->click(); });
    session.then([&bar] { openSubmenu(bar.typePicker()->menu(), TypePicker::tr("More")); });
}

void sizeSubmenus(ScreenSession& session) {
    ViewModel& model = session.viewModel();
    setType(model, uti::UTType::jpeg());
    model.setResizeMode(ResizeMode::maxLongEdge);
    model.setMaxSize(PixelSize::custom());
    BottomBar& bar = showBar(session, withMenusHeight);
    session.then([&bar] { bar.maxSizeMenu()->click(); });
    session.then([&bar] { openSubmenu(bar.maxSizeMenu()->menu(), MaxSizeMenu::tr("Video")); });
}

// The 70-character folder name tests how the bar copes with a long one. The folder is created
// before the bookmark is made for it, and create_directories accepts one that already exists.
void longFolder(ScreenSession& session) {
    const std::filesystem::path folder =
        session.scratch() / "Converted photos from the summer holiday in the mountains, second week";
    std::filesystem::create_directories(folder);
    ViewModel& model = session.viewModel();
    setType(model, uti::UTType::jpeg());
    model.setResizeMode(ResizeMode::maxLongEdge);
    model.setOutputDestination(OutputDestination::customDirectory(folder, bookmarks::createBookmark(folder)));
    showBar(session);
}

// Sets the window state directly and starts no conversion, so the state cannot end by itself
// before the capture.
void converting(ScreenSession& session) {
    session.importAndWait(session.makePhotos(3, QSize(600, 400)));
    session.viewModel().setWindowState(WindowState::converting);
    showBar(session);
}

// In the main window, with photos listed: the bar at the bottom opens its menus and
// the AVIF popover upwards.
void inWindow(ScreenSession& session, std::function<void(BottomBar&)> step) {
    // Blocks until the import ends, so the photos are in the model before the window is built on
    // it.
    session.importAndWait(session.makePhotos(4, QSize(600, 400)));
    setType(session.viewModel(), ImageConverter::avifType());
    session.setWindow(new MainWindow(session.viewModel()));
    QWidget* window = session.window();
    // Runs after inWindow has returned, so the window pointer and the step are captured by value.
    // The bar is looked up only then; if there is none, the step is skipped and the window is
    // captured as it stands.
    session.then([window, step] {
        if (auto* bar = window->findChild<BottomBar*>())
            step(*bar);
    });
}

void windowTypeMenu(ScreenSession& session) {
    inWindow(session, [](BottomBar& bar) { bar.typePicker()->click(); });
}

void windowAVIFHelp(ScreenSession& session) {
    inWindow(session, [](BottomBar& bar) { bar.avifHelp()->setPopoverPresented(true); });
}

// Exists for its initializer, which registers the states at program start. The registry appends
// without looking for duplicates and each name becomes a file name, so a name must be unique
// across all the files that register.
const bool registered = ScreenRegistry::add({
    {QStringLiteral("bar-jpeg"), jpeg},
    {QStringLiteral("bar-png"), png},
    {QStringLiteral("bar-webp"), webp},
    {QStringLiteral("bar-avif-help"), avifWithHelp},
    {QStringLiteral("bar-ico-size-menu"), icoSizeMenu},
    {QStringLiteral("bar-resize-original"), resizeOriginal},
    {QStringLiteral("bar-custom-size"), customSize},
    {QStringLiteral("bar-type-menu-more"), typeMenuMore},
    {QStringLiteral("bar-size-submenus"), sizeSubmenus},
    {QStringLiteral("bar-long-folder"), longFolder},
    {QStringLiteral("bar-converting"), converting},
    {QStringLiteral("bar-in-window-type-menu"), windowTypeMenu},
    {QStringLiteral("bar-in-window-avif-help"), windowAVIFHelp},
});

} // namespace
