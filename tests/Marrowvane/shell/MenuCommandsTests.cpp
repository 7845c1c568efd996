/*
 * Drives the main window's menus and shortcuts against a real model and checks both directions:
 * model changes must reach titles and enabled states, and triggered actions must reach the model
 * or the application. The fixture builds a window with a menu bar and hands the commands an
 * environment of callbacks that only record what was asked. Actions and menus are found by object
 * name, so those names are part of what the tests rely on. Tests that convert or list devices hold
 * the background work back until they release it, which lets them look at the state in between.
 */
#include "EventLoop.h"
#include "ModelTest.h"

#include "Marrowvane/model/ConversionTask.h"

#include "Marrowvane/shell/DeviceImportMenu.h"
#include "Marrowvane/shell/MainWindowCommands.h"
#include "Marrowvane/shell/PreviewCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

// The paths lead nowhere, which is enough for tests that only count, compare and step through
// files. A count of 3 gives 0.png, 1.png and 2.png; a count of 0 gives an empty list.
std::vector<ImageFile> someFiles(int count) {
    std::vector<ImageFile> files;
    for (int i = 0; i < count; ++i)
        files.emplace_back("/nowhere/" + std::to_string(i) + ".png", 100, Size{4, 4});
    return files;
}

// The main window's menu bar over the test's model, with every request of the
// application recorded instead of carried out.
class MenuCommandsTest : public ModelTest {
protected:
    // The base fixture goes first because it makes the model that the commands are given below.
    void SetUp() override {
        ModelTest::SetUp();
        // The clipboard is shared by the whole process, so content left by an earlier test could
        // enable Paste.
        QGuiApplication::clipboard()->clear();
        window = std::make_unique<QMainWindow>();
        // Gives showAndFocus() a widget inside the window to put the focus on; the window takes
        // ownership.
        window->setCentralWidget(new QWidget);
        MainWindowCommands::Environment environment;
        environment.openWindow = [this](const QString& id) { openedWindows.push_back(id); };
        environment.openSettings = [this] { openedWindows.push_back(QStringLiteral("settings")); };
        environment.checkForUpdates = [this] { ++updateChecks; };
        environment.openURL = [this](const QUrl& url) { openedURLs.push_back(url); };
        // Counted only, so the test process survives the Quit command.
        environment.quit = [this] { ++quits; };
        commands = new MainWindowCommands(*model, std::move(environment), *window->menuBar());
    }

    // The window, with the menu bar the commands work on, is destroyed before the base fixture
    // takes down the model they were given.
    void TearDown() override {
        window.reset();
        ModelTest::TearDown();
    }

    // Null for an unknown name, and titles() uses the result unchecked, so a misspelt name crashes
    // instead of failing.
    QMenu* menu(const char* name) const { return window->menuBar()->findChild<QMenu*>(QLatin1String(name)); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }

    QStringList titles(const char* menuName) const {
        QStringList texts;
        // Separators have no text to compare, so they are written as "-" and their places are
        // checked too.
        for (QAction* item : menu(menuName)->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }

    // Key events trigger shortcuts only in an active window, so tests that press keys call this
    // first. A failed assertion leaves only this helper; the calling test goes on.
    void showAndFocus() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->centralWidget()->setFocus();
    }

    std::unique_ptr<QMainWindow> window;
    MainWindowCommands* commands = nullptr;
    std::vector<QString> openedWindows;
    std::vector<QUrl> openedURLs;
    int updateChecks = 0;
    int quits = 0;
};

TEST_F(MenuCommandsTest, MenusHoldTheirItemsInOrderWithTheDesktopsShortcuts) {
    // The ampersands mark the keyboard mnemonics and are part of the stored text, so they are
    // compared as well.
    QStringList bar;
    for (QAction* item : window->menuBar()->actions())
        bar << item->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Preview", "&Help"}));
    EXPECT_EQ(titles("fileMenu"), (QStringList{"Import Images", "Import from Device", "-", "Start Conversion", "-",
                                               "Settings…", "-", "Quit"}));
    EXPECT_EQ(titles("editMenu"), QStringList{"Paste"}) << "no cut, copy, delete or select all";
    EXPECT_EQ(titles("helpMenu"), (QStringList{"Website", "Contact Developer", "Rate Marrowvane", "Development Journal",
                                               "-", "About Marrowvane", "Check for Updates…"}));

    const std::vector<std::pair<const char*, QKeySequence>> shortcuts = {
        {"importImages", QKeySequence("Ctrl+O")},    {"startStopConversion", QKeySequence("Ctrl+S")},
        {"settings", QKeySequence("Ctrl+,")},        {"quit", QKeySequence("Ctrl+Q")},
        {"paste", QKeySequence("Ctrl+V")},           {"togglePreview", QKeySequence("Ctrl+P")},
        {"previousImage", QKeySequence("Ctrl+Left")}, {"nextImage", QKeySequence("Ctrl+Right")},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(action(name)->shortcut(), keys) << name;
    // An empty sequence means that the item can be reached from the menu only.
    EXPECT_TRUE(action("about")->shortcut().isEmpty());
    EXPECT_TRUE(action("checkForUpdates")->shortcut().isEmpty());
}

// One state of the model and what the menus show for it.
struct EnablingRow {
    const char* name;
    int fileCount;
    WindowState state;
    // When set, the test compares the first file someFiles() makes, which is also the first in the
    // list.
    bool isComparing;
    const char* startStopTitle;
    // In the rows below this follows from having files, even during a run: a conversion with an
    // empty list cannot be stopped from here.
    bool startStopEnabled;
    const char* previewTitle;
    bool previewEnabled;
    // Stepping needs an open comparison and a second file to go to. One file being compared gives
    // false, as do two files with no comparison.
    bool stepEnabled;
};

// Googletest finds this by its name and prints the row's name in failures instead of its raw
// bytes.
void PrintTo(const EnablingRow& row, std::ostream* out) { *out << row.name; }

// The base fixture is already a googletest Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class MenuEnablingTest : public MenuCommandsTest, public ::testing::WithParamInterface<EnablingRow> {};

TEST_P(MenuEnablingTest, TitlesAndEnabledStatesFollowTheModel) {
    const EnablingRow& row = GetParam();
    // Reached from another state, so the menus must follow the change.
    model->setFiles(someFiles(3));
    // The starting point has three files, an open comparison and the imported state, so each row
    // changes at least one of the three.
    model->setComparingFile(model->files().front());
    model->setWindowState(WindowState::imported);

    model->setFiles(someFiles(row.fileCount));
    model->setComparingFile(row.isComparing ? std::optional<ImageFile>(someFiles(1).front()) : std::nullopt);
    model->setWindowState(row.state);

    EXPECT_EQ(action("startStopConversion")->text(), QString::fromUtf8(row.startStopTitle));
    EXPECT_EQ(action("startStopConversion")->isEnabled(), row.startStopEnabled);
    EXPECT_EQ(action("togglePreview")->text(), QString::fromUtf8(row.previewTitle));
    EXPECT_EQ(action("togglePreview")->isEnabled(), row.previewEnabled);
    EXPECT_EQ(action("previousImage")->isEnabled(), row.stepEnabled);
    EXPECT_EQ(action("nextImage")->isEnabled(), row.stepEnabled);
    // These must stay enabled in each row, with no files and during a conversion alike.
    for (const char* always : {"importImages", "about", "checkForUpdates", "settings", "quit"})
        EXPECT_TRUE(action(always)->isEnabled()) << always;
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuEnablingTest,
    ::testing::Values(
        EnablingRow{"NoFiles", 0, WindowState::initial, false, "Start Conversion", false, "Show Preview", false, false},
        EnablingRow{"OneFileComparing", 1, WindowState::imported, true, "Start Conversion", true, "Close Preview", true,
                    false},
        EnablingRow{"TwoFilesNotComparing", 2, WindowState::imported, false, "Start Conversion", true, "Show Preview",
                    true, false},
        EnablingRow{"TwoFilesComparing", 2, WindowState::done, true, "Start Conversion", true, "Close Preview", true,
                    true},
        EnablingRow{"Converting", 2, WindowState::converting, false, "Stop Conversion", true, "Show Preview", true, false},
        // The last waiting file has left the list while the run finishes.
        EnablingRow{"ConvertingLastFileGone", 0, WindowState::converting, false, "Stop Conversion", false,
                    "Show Preview", false, false},
        EnablingRow{"Stopped", 1, WindowState::stopped, false, "Start Conversion", true, "Show Preview", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuCommandsTest, PreviewShortcutsOpenTheFirstFileStepAndClose) {
    showAndFocus();
    model->setFiles(someFiles(3));
    // Shows the third file and closes it again, so a preview that reopened the last shown file
    // would be caught below.
    model->setComparingFile(model->files()[2]);
    model->setComparingFile(std::nullopt);

    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(model->comparingFile());
    EXPECT_EQ(model->comparingFile()->url, model->files()[0].url) << "the first file, whatever was shown last";
    QTest::keyClick(window.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(model->comparingFile()->url, model->files()[1].url);
    // The first step goes from the second file back to the first, the next one past the start to
    // the third.
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(model->comparingFile()->url, model->files()[2].url) << "wraps at the start";
    // The same shortcut closes the preview now that a file is being compared.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(model->comparingFile());
}

TEST_F(MenuCommandsTest, ApplicationShortcutsReachTheApplication) {
    showAndFocus();
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q must add nothing here; it is counted on its own.
    EXPECT_EQ(openedWindows, std::vector<QString>{"settings"});
    EXPECT_EQ(quits, 1);
    // These two have no shortcut, so they are triggered directly.
    action("about")->trigger();
    action("checkForUpdates")->trigger();
    EXPECT_EQ(openedWindows, (std::vector<QString>{"settings", "about"}));
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(MenuCommandsTest, CtrlSStartsWhenIdleAndStopsWhileConverting) {
    showAndFocus();
    const std::filesystem::path image = makeImage("a.png");
    importURLsAndWait({image});
    // Atomic because the converter polls it away from the test's thread, which goes on to press
    // keys meanwhile.
    std::atomic<bool> released = false;
    // Stands in for the engine and holds the run open until released, so that the converting state
    // lasts long enough to be examined. It then writes one byte, so that a destination file
    // exists.
    model->setFileConverter([&](const auto&, const std::filesystem::path& destination, const auto&, const auto&) {
        while (!released)
            QThread::msleep(1);
        std::ofstream(destination) << "x";
    });

    // The answer has to be queued before the key press, since starting the conversion asks for the
    // folder.
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder()); // folder access
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(model->windowState(), WindowState::converting);
    EXPECT_EQ(action("startStopConversion")->text(), "Stop Conversion");
    // The same key now stops: the action follows the model's state.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // Cancelling is only a request. The converter is still held at this point, so the task exists
    // and is marked while the run has not ended.
    EXPECT_TRUE(model->task() && model->task()->isCancelled());
    // Must come before the wait, which could not succeed while the converter is held.
    released = true;
    ASSERT_TRUE(runEventLoopUntil([&] { return !model->isRunUnderWay(); }));
    EXPECT_EQ(action("startStopConversion")->text(), "Start Conversion");
}

TEST_F(MenuCommandsTest, HelpLinksOpenTheirAddressesAndTheMailCarriesTheNameAsSubject) {
    // The order of these names fixes the indexes below: 0 is the website, 1 the mail, 2 the rating
    // page and 3 the journal.
    for (const char* name : {"website", "contactDeveloper", "rate", "developmentJournal"})
        action(name)->trigger();
    ASSERT_EQ(openedURLs.size(), 4u);
    EXPECT_EQ(openedURLs[0].scheme(), "https");
    EXPECT_EQ(openedURLs[1].scheme(), "mailto");
    EXPECT_EQ(QUrlQuery(openedURLs[1]).queryItemValue("subject", QUrl::FullyDecoded), "Marrowvane");
    // The subject is the only field; the mail has no prepared body or further recipients.
    EXPECT_EQ(QUrlQuery(openedURLs[1]).queryItems().size(), 1);
    EXPECT_EQ(openedURLs[2].scheme(), "https");
    EXPECT_EQ(openedURLs[3].scheme(), "https");
    for (const QUrl& url : openedURLs)
        EXPECT_TRUE(url.isValid()) << url.toString().toStdString();
}

TEST_F(MenuCommandsTest, PasteTakesCopiedFilesOnlyIncludingTheFileManagersFormat) {
    const std::filesystem::path image = makeImage("copied.png");
    QMenu* edit = window->menuBar()->findChild<QMenu*>("editMenu");
    ASSERT_NE(edit, nullptr);
    QGuiApplication::clipboard()->setText("just text");
    // The signal is sent by hand because the test never opens the menu on screen.
    emit edit->aboutToShow(); // the clipboard is read when the menu opens
    EXPECT_FALSE(action("paste")->isEnabled());

    auto* copied = new QMimeData;
    // The format starts with a line naming the operation, here "copy", followed by the file URLs,
    // one to a line.
    copied->setData("x-special/gnome-copied-files",
                    QByteArray("copy\nfile://") + QByteArray::fromStdString(image.string()));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(copied);
    // Needed again: Paste keeps its earlier state until the menu is about to show.
    emit edit->aboutToShow();
    ASSERT_TRUE(action("paste")->isEnabled());
    importAndWait([&] { action("paste")->trigger(); });
    // The "copy" line must not turn up as a file of its own.
    EXPECT_EQ(listedURLs(), std::vector<std::filesystem::path>{image});
}

TEST_F(MenuCommandsTest, OpeningTheFileMenuNeverWaitsForTheDeviceList) {
    // A system bus that does not answer: the list arrives when the test says so.
    std::mutex mutex;
    std::condition_variable answered;
    bool isAnswered = false;
    // Sets the flag under the lock before waking the reader. The flag stays set, so reads that
    // start later return at once.
    const auto answer = [&] {
        std::lock_guard lock(mutex);
        isAnswered = true;
        answered.notify_all();
    };
    const auto answerAtTheEnd = qScopeGuard(answer);
    const std::filesystem::path card = makeFolder("card");
    QMenu file;
    // Plays a slow device query. Waiting on the flag instead of the bare notification means that
    // an answer given before the wait begins is not missed.
    DeviceImportMenu menu(*model, &file, [&] {
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return isAnswered; });
        return std::vector<appkit::MountedDevice>{{"SD Card", card, appkit::MountedDevice::Kind::removableMedia}};
    });
    int shown = 0;
    QObject::connect(&menu, &DeviceImportMenu::devicesChanged, [&] { ++shown; });
    // If opening the menu waited for the list, the test would hang here, because the answer is
    // given only further down.
    emit file.aboutToShow();
    EXPECT_EQ(menu.menu()->actions().size(), 1);
    EXPECT_EQ(menu.menu()->actions()[0]->text(), "No Devices Found") << "what is known so far";

    answer();
    // The read the open menu asked for follows the one under way.
    ASSERT_TRUE(runEventLoopUntil([&] { return shown == 2; }));
    EXPECT_TRUE(menu.menu()->menuAction()->isEnabled());
    EXPECT_EQ(menu.menu()->actions()[0]->text(), "SD Card");
}

TEST_F(MenuCommandsTest, ImportFromDeviceOpensThePanelInTheDevicesFolderAndImportsLikeADrop) {
    const std::filesystem::path card = makeFolder("card");
    const std::filesystem::path image = makeImage("card/DCIM/IMG_1.png");
    // Read on the lister's own thread, one read at a time.
    std::mutex mutex;
    // Guarded by the mutex, as the test changes it while the lister may be reading.
    std::vector<appkit::MountedDevice> devices;
    QMenu file;
    DeviceImportMenu menu(*model, &file, [&] {
        // Copies the list under the lock, so the lister never sees it half assigned.
        std::lock_guard lock(mutex);
        return devices;
    });
    int shown = 0;
    QObject::connect(&menu, &DeviceImportMenu::devicesChanged, [&] { ++shown; });
    // Waits for the first completed read, so the disabled entry below reflects a known empty list
    // and not a list still to come.
    ASSERT_TRUE(runEventLoopUntil([&] { return shown >= 1; }));
    EXPECT_FALSE(menu.menu()->menuAction()->isEnabled());
    ASSERT_EQ(menu.menu()->actions().size(), 1);
    EXPECT_EQ(menu.menu()->actions()[0]->text(), "No Devices Found");

    {
        // Held for the assignment alone. Keeping it during the event loop below would block the
        // lister, and the new device would never appear.
        std::lock_guard lock(mutex);
        devices = {{"SD Card", card, appkit::MountedDevice::Kind::removableMedia}};
    }
    // Opening the menu is what asks for a new read; changing the list alone has no effect.
    emit file.aboutToShow();
    ASSERT_TRUE(runEventLoopUntil([&] { return menu.menu()->menuAction()->isEnabled(); }));
    ASSERT_EQ(menu.menu()->actions().size(), 1);
    EXPECT_EQ(menu.menu()->actions()[0]->text(), "SD Card");

    // The scripted panel will answer with the DCIM folder, not with the image itself.
    panels->enqueue(std::vector<std::filesystem::path>{image.parent_path()});
    importAndWait([&] { menu.menu()->actions()[0]->trigger(); });
    ASSERT_EQ(panels->requests().size(), 1u);
    // The panel starts at the root of the device, while the chosen folder lies one level below it.
    EXPECT_EQ(panels->requests()[0].directoryURL, card);
    EXPECT_TRUE(panels->requests()[0].allowsMultipleSelection);
    EXPECT_EQ(listedURLs(), std::vector<std::filesystem::path>{image}) << "a chosen folder is walked, as on a drop";
}

} // namespace
