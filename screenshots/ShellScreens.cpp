// States of the application shell: each menu of the main window open, the About
// window with and without its acknowledgements, Settings, the formats window on
// either list, and the software-update dialog with each result.

#include "Marrowvane/shell/AboutView.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/shell/MainWindowCommands.h"
#include "Marrowvane/shell/SettingsView.h"
#include "Marrowvane/shell/SupportedImageFormats.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/updater/UpdateDialog.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// The name is the menu's object name, not its visible title, and must belong to a menu under the
// window's menu bar. The pointer is kept for a step that runs later, so it has to outlive this
// call, as a string literal does.
void menuOpen(ScreenSession& session, const char* menuName) {
    session.importAndWait(session.makePhotos(3));
    ViewModel& model = session.viewModel();
    // Needs at least one imported file, which is why the import comes first.
    model.setComparingFile(model.files().front());
    auto* window = new MainWindow(model);
    // The callbacks are empty, so the menus can be filled without any command reaching outside the
    // window.
    new MainWindowCommands(model, MainWindowCommands::Environment{[](const QString&) {}, [] {}, [] {}, {}, [] {}},
                           *window->menuBar());
    session.setWindow(window, QSize(900, 560));
    session.then([window, menuName] {
        QMenu* menu = window->menuBar()->findChild<QMenu*>(QLatin1String(menuName));
        // Making a menu's own action the active one in the bar pops that menu up under its title.
        window->menuBar()->setActiveAction(menu->menuAction());
    });
}

// Returns the view so that a caller can queue further steps on it; the session already owns it by
// then. The callbacks that would take text or open a link do nothing here.
AboutView* showAbout(ScreenSession& session) {
    auto* about = new AboutView(AboutView::Environment{[](const QString&) {}, [](const QUrl&) {}, {}, {}});
    session.setWindow(about, AboutView::fixedSize);
    return about;
}

// Toggles once, after the window is shown, so it relies on the acknowledgements being hidden at
// first.
void acknowledgements(ScreenSession& session) {
    AboutView* about = showAbout(session);
    session.then([about] { about->toggleAcknowledgements(); });
}

void formats(ScreenSession& session, SupportedImageFormats::Format format) {
    auto* window = new SupportedImageFormats;
    window->setFormatType(format);
    session.setWindow(window, QSize(420, 420));
}

// Fills the same fields whatever the kind, so one function serves every outcome. The versions are
// fixed text, which keeps the pictures the same when the program's own version changes.
updater::UpdateCheckResult resultOf(updater::UpdateCheckResult::Kind kind) {
    updater::UpdateCheckResult result;
    result.kind = kind;
    result.currentVersion = QStringLiteral("1.0.0");
    result.newest.version = result.newest.displayVersion = QStringLiteral("1.1.0");
    result.newest.notes = QStringLiteral("• AVIF output twice as fast\n• Keeps folder structure for chosen folders\n"
                                         "• Fixes the preview of turned photos");
    result.newest.downloadPage = QUrl(QStringLiteral("https://marrowvane.example.org/download"));
    result.errorMessage = QStringLiteral("The update server could not be reached: Host marrowvane.example.org not found");
    return result;
}

// No kind stands for a check that is still running; otherwise the dialog shows the made-up result
// of that kind.
void updateDialog(ScreenSession& session, std::optional<updater::UpdateCheckResult::Kind> kind) {
    auto* dialog = new updater::UpdateDialog([](const QUrl&) {});
    if (kind)
        dialog->showResult(resultOf(*kind));
    else
        dialog->showChecking([] {});
    // The content is set before the size is measured, since the hint depends on it. expandedTo
    // takes the larger value in each direction: a hint of 380 by 200 gives a window of 460 by 200.
    dialog->adjustSize();
    session.setWindow(dialog, dialog->sizeHint().expandedTo(QSize(460, 160)));
}

using Kind = updater::UpdateCheckResult::Kind;

// The lambdas supply the extra argument that the shared builders take; acknowledgements already
// has the signature of a build function and is passed as it is.
const bool registered = ScreenRegistry::add({
    {QStringLiteral("menu-file"), [](ScreenSession& s) { menuOpen(s, "fileMenu"); }},
    {QStringLiteral("menu-edit"), [](ScreenSession& s) { menuOpen(s, "editMenu"); }},
    {QStringLiteral("menu-preview"), [](ScreenSession& s) { menuOpen(s, "previewMenu"); }},
    {QStringLiteral("menu-help"), [](ScreenSession& s) { menuOpen(s, "helpMenu"); }},
    {QStringLiteral("about"), [](ScreenSession& s) { showAbout(s); }},
    {QStringLiteral("about-acknowledgements"), acknowledgements},
    {QStringLiteral("settings"), [](ScreenSession& s) { s.setWindow(new SettingsView, SettingsView::fixedSize); }},
    {QStringLiteral("formats-output"), [](ScreenSession& s) { formats(s, SupportedImageFormats::Format::output); }},
    {QStringLiteral("formats-input"), [](ScreenSession& s) { formats(s, SupportedImageFormats::Format::input); }},
    {QStringLiteral("update-checking"), [](ScreenSession& s) { updateDialog(s, std::nullopt); }},
    {QStringLiteral("update-up-to-date"), [](ScreenSession& s) { updateDialog(s, Kind::upToDate); }},
    {QStringLiteral("update-available"), [](ScreenSession& s) { updateDialog(s, Kind::updateAvailable); }},
    {QStringLiteral("update-failed"), [](ScreenSession& s) { updateDialog(s, Kind::failed); }},
});

} // namespace
