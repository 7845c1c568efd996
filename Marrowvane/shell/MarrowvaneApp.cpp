/*
 * Makes windows on demand, keeps track of them by id and passes outside events to the delegate.
 * openWindow is the one way to a window: it raises the one still open or has makeWindow build
 * another. The table holds guarded pointers, so a closed window turns to null by itself and needs
 * no removal. All windows reach the same model through the delegate, which therefore has to
 * outlive them.
 */
#include "Marrowvane/shell/MarrowvaneApp.h"

#include "Marrowvane/shell/AboutView.h"
#include "Marrowvane/shell/AppDelegate.h"
#include "Marrowvane/model/ViewModel.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/shell/MainWindowCommands.h"
#include "Marrowvane/shell/SettingsView.h"
#include "Marrowvane/shell/SupportedImageFormats.h"
#include "platform/updater/StandardUpdaterController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace {

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    // A frame of 720 x 480 in a free area of 1920 x 1080 starting at 0, 0 gets its top left corner
    // at 600, 300.
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

MarrowvaneApp::MarrowvaneApp(QObject* parent)
    : QObject(parent), appDelegate_(new AppDelegate(this)),
      updaterController_(new updater::StandardUpdaterController(/*startingUpdater=*/true, this)) {}

// The delegate is a child object, deleted by the QObject destructor after this body has run. The
// windows have no parent and must be deleted by hand; for a closed one the pointer is null and
// delete does nothing.
MarrowvaneApp::~MarrowvaneApp() {
    // Windows go before the model they show.
    for (const QPointer<QWidget>& window : std::as_const(windows_)) delete window.data();
}

void MarrowvaneApp::launch() {
    openWindow(mainWindowId);
    appDelegate_->applicationDidFinishLaunching();
}

// An unknown id and a closed window both give null.
QWidget* MarrowvaneApp::window(const QString& id) const { return windows_.value(id).data(); }

QWidget* MarrowvaneApp::openWindow(const QString& id) {
    if (QWidget* open = window(id)) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    QWidget* made = makeWindow(id);
    if (!made) return nullptr;
    // Closing has to delete the window: one that was merely hidden would stay in the table and be
    // shown again with its old state.
    made->setAttribute(Qt::WA_DeleteOnClose);
    // Replaces the null entry a closed window with the same id has left.
    windows_.insert(id, made);
    centreOnScreen(*made);
    made->show();
    return made;
}

QWidget* MarrowvaneApp::makeWindow(const QString& id) {
    if (id == mainWindowId) return makeMainWindow();
    if (id == aboutWindowId) {
        AboutView::Environment environment;
        environment.openWindow = [this](const QString& windowId) { openWindow(windowId); };
        return new AboutView(std::move(environment));
    }
    if (id == formatsWindowId) return new SupportedImageFormats;
    if (id == settingsWindowId) return new SettingsView;
    return nullptr;
}

QWidget* MarrowvaneApp::makeMainWindow() {
    auto* window = new MainWindow(appDelegate_->viewModel());
    MainWindowCommands::Environment environment;
    environment.openWindow = [this](const QString& id) { openWindow(id); };
    environment.openSettings = [this] { openSettings(); };
    environment.checkForUpdates = [this] { updaterController_->updater().checkForUpdates(); };
    environment.quit = [this] { quit(); };
    // Not lost: the menu bar is its parent and deletes it together with the window.
    new MainWindowCommands(appDelegate_->viewModel(), std::move(environment), *window->menuBar());
    window->resize(MainWindow::minimumContentSize);
    return window;
}

void MarrowvaneApp::open(const QStringList& urls) {
    // The window comes first; the import is only queued by the delegate and starts from the event
    // loop, when the window is already there.
    openWindow(mainWindowId);
    appDelegate_->applicationOpenURLs(urls);
}

void MarrowvaneApp::activate() { openWindow(mainWindowId); }

void MarrowvaneApp::quit() {
    // The model is told before the event loop is asked to end. It hears the same again from
    // aboutToQuit when the loop returns, so a second call has to be harmless.
    appDelegate_->viewModel().applicationWillTerminate();
    QCoreApplication::exit(0);
}
