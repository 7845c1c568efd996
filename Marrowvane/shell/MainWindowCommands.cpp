/*
 * Builds the menu bar and ties its actions to the model and to the functions of the environment.
 * The constructor makes the menus from left to right, then connects the model's signals to
 * updateStartStop and calls it once for the first state. Paste is handled apart: its enabled state
 * is only a guess until updatePaste has looked at the clipboard, which both the opening Edit menu
 * and paste itself make it do.
 */
#include "Marrowvane/shell/MainWindowCommands.h"

#include "Marrowvane/resources/Bundle.h"
#include "Marrowvane/shell/DeviceImportMenu.h"
#include "Marrowvane/shell/HelpCommands.h"
#include "Marrowvane/shell/PreviewCommands.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/appkit/ItemProvider.h"
#include "platform/ui/SymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include <algorithm>

namespace {

// Without clipboard data the list is empty.
std::vector<appkit::ItemProvider> clipboardProviders() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? appkit::ItemProvider::providersFromMimeData(*data) : std::vector<appkit::ItemProvider>{};
}

} // namespace

MainWindowCommands::MainWindowCommands(ViewModel& viewModel, Environment environment, QMenuBar& menuBar)
    : QObject(&menuBar), viewModel_(viewModel), environment_(std::move(environment)) {
    // Only quit gets its default here; an empty openURL is settled by HelpCommands. The other
    // three functions must be set by the caller, as calling an empty std::function throws.
    if (!environment_.quit) environment_.quit = [] { QApplication::quit(); };
    makeFileMenu(menuBar);
    makeEditMenu(menuBar);
    previewCommands_ = new PreviewCommands(viewModel_, &menuBar);
    menuBar.addMenu(previewCommands_->menu());
    // The last menu to be made: the loop below reaches only menus that exist by then. findChildren
    // searches through all levels, so it also finds the device submenu inside File.
    makeHelpMenu(menuBar);
    // Menus are windows of their own: the dark appearance does not reach them by itself.
    for (QMenu* menu : menuBar.findChildren<QMenu*>()) appkit::applyDarkAppearance(*menu);

    connect(&viewModel_, &ViewModel::filesChanged, this, &MainWindowCommands::updateStartStop);
    connect(&viewModel_, &ViewModel::windowStateChanged, this, &MainWindowCommands::updateStartStop);
    // The clipboard belongs to another application, which answers when it will: it is
    // read only when the Edit menu opens and when Paste is used, never at each change
    // of any application's clipboard. Until then Paste stays enabled, so its shortcut
    // works and finds out itself.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, paste_, [this] { paste_->setEnabled(true); });
    // The action was made without a title or icon, and no signal may come before the user first
    // opens the menu.
    updateStartStop();
}

void MainWindowCommands::makeFileMenu(QMenuBar& menuBar) {
    QMenu* file = menuBar.addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    importImages_ = file->addAction(tr("Import Images"), &viewModel_, &ViewModel::showImportPanel);
    importImages_->setObjectName(QStringLiteral("importImages"));
    importImages_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    deviceImportMenu_ = new DeviceImportMenu(viewModel_, file);
    file->addMenu(deviceImportMenu_->menu());

    file->addSeparator();
    // The title stays empty here because updateStartStop sets it according to the window state.
    startStop_ = file->addAction(QString(), this, &MainWindowCommands::startOrStopConversion);
    startStop_->setObjectName(QStringLiteral("startStopConversion"));
    startStop_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    file->addSeparator();
    settings_ = file->addAction(tr("Settings…"), this, [this] { environment_.openSettings(); });
    settings_->setObjectName(QStringLiteral("settings"));
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Qt uses the role on macOS to move the item into the application menu; on Linux it stays
    // where it is.
    settings_->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    quit_ = file->addAction(tr("Quit"), this, [this] { environment_.quit(); });
    quit_->setObjectName(QStringLiteral("quit"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit_->setMenuRole(QAction::QuitRole);
}

void MainWindowCommands::makeEditMenu(QMenuBar& menuBar) {
    QMenu* edit = menuBar.addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    // Runs before the menu is drawn, so the user sees the state of Paste that fits the present
    // clipboard.
    connect(edit, &QMenu::aboutToShow, this, &MainWindowCommands::updatePaste);
    paste_ = edit->addAction(tr("Paste"), this, &MainWindowCommands::paste);
    paste_->setObjectName(QStringLiteral("paste"));
    paste_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
}

void MainWindowCommands::makeHelpMenu(QMenuBar& menuBar) {
    QMenu* help = menuBar.addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    // The opener is passed on as it is, possibly empty; HelpCommands then takes the desktop's
    // handler.
    helpCommands_ = new HelpCommands(Bundle::bundleName(), *help, environment_.openURL);
    help->addSeparator();
    // The product's name is part of this text in every language.
    about_ = help->addAction(tr("About Marrowvane"), this, [this] { environment_.openWindow(QStringLiteral("about")); });
    about_->setObjectName(QStringLiteral("about"));
    about_->setMenuRole(QAction::AboutRole);
    checkForUpdates_ = help->addAction(tr("Check for Updates…"), this, [this] { environment_.checkForUpdates(); });
    checkForUpdates_->setObjectName(QStringLiteral("checkForUpdates"));
}

// Must run after makeFileMenu, which makes the action. The title and icon follow the window state,
// the enabled state only the file list: with three files and no run it reads "Start Conversion"
// and is enabled, with no files it is disabled in either state.
void MainWindowCommands::updateStartStop() {
    const bool isConverting = viewModel_.windowState() == WindowState::converting;
    startStop_->setText(isConverting ? tr("Stop Conversion") : tr("Start Conversion"));
    startStop_->setIcon(ui::SymbolImage(isConverting ? QStringLiteral("stop") : QStringLiteral("play"))
                            .icon(QApplication::palette().color(QPalette::Text)));
    startStop_->setEnabled(!viewModel_.files().empty());
}

void MainWindowCommands::startOrStopConversion() {
    // Decided by the state at the moment of the call: the title may lag a queued change.
    if (viewModel_.windowState() == WindowState::converting)
        viewModel_.stopConversion();
    else
        viewModel_.startConversion();
}

void MainWindowCommands::updatePaste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Text or image data without a file URL disables Paste, as does an empty clipboard.
    paste_->setEnabled(data && appkit::ItemProvider::holdsFileURL(*data));
}

void MainWindowCommands::paste() {
    // A shortcut can arrive while Paste is enabled only on trust, so the clipboard is looked at
    // now. With plain text copied, Ctrl+V disables the action and ends here; the next clipboard
    // change enables it again.
    updatePaste();
    if (!paste_->isEnabled())
        return;
    // The model keeps the providers that hold file URLs.
    viewModel_.importPastedItems(clipboardProviders());
}
