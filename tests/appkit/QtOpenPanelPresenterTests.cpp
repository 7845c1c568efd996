/*
 * Drives the open panel presenter through real modal dialogs and checks both what the panel shows
 * and what the call returns. runModal blocks until the panel closes, so each test first queues an
 * inspection with whilePanelIsOpen and only then makes the call. The inspection runs inside the
 * panel's own event loop, looks at the widgets and closes the panel, which lets runModal return
 * its result for the final checks. The fixture supplies a temporary folder and a request that
 * points at it.
 */
#include "platform/appkit/QtOpenPanelPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs `inspect` on the panel once it is open; it must close the panel.
void whilePanelIsOpen(std::function<void(QDialog& panel, QFileDialog& files)> inspect) {
    // The zero timer fires only once an event loop runs, which here happens inside runModal. The
    // helper must therefore be called before runModal; called afterwards, nothing would be there
    // to close the panel.
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        auto* files = panel->findChild<QFileDialog*>();
        ASSERT_NE(files, nullptr);
        inspect(*panel, *files);
        // A panel left open by a failed check would block the run for good.
        QTimer::singleShot(2000, panel, [panel] {
            if (panel->isVisible()) {
                ADD_FAILURE() << "the panel stayed open";
                panel->reject();
            }
        });
    });
}

class QtOpenPanelPresenterTest : public ::testing::Test {
protected:
    appkit::OpenPanelRequest folderRequest() const {
        appkit::OpenPanelRequest request;
        request.message = "Grant access to save converted images to:\n" + QString::fromStdString(folder.native());
        request.prompt = "Grant Access";
        request.canChooseFiles = false;
        request.canChooseDirectories = true;
        request.directoryURL = folder;
        return request;
    }

    QTemporaryDir directory;
    // The initializer reads `directory`, so this member has to stay declared after it. The
    // "photos" subfolder goes away with the temporary directory.
    fs::path folder = [this] {
        const fs::path path = fs::path(directory.path().toStdString()) / "photos";
        fs::create_directory(path);
        return path;
    }();
    appkit::QtOpenPanelPresenter presenter;
};

TEST_F(QtOpenPanelPresenterTest, FolderPanelShowsTheRequestAndReturnsTheFolder) {
    whilePanelIsOpen([this](QDialog&, QFileDialog& files) {
        QStringList texts;
        // The message label is looked for from the file dialog's parent, because the panel wraps
        // the file dialog in a larger one. The search also finds the file dialog's own labels,
        // hence a check for containment and not for equality.
        for (const QLabel* label : files.parentWidget()->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(folderRequest().message));
        EXPECT_EQ(files.labelText(QFileDialog::Accept), "Grant Access");
        EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(files.testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(files.testOption(QFileDialog::ReadOnly)) << "folders cannot be created";
        EXPECT_EQ(files.directory().absolutePath(), QString::fromStdString(folder.native()));
        // The button box is a child widget of Qt's own file dialog. A native system dialog would
        // have no such child, so these tests hold only while the presenter uses the widget
        // version.
        auto* buttons = files.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // The test selects nothing before the click, so the returned folder can only be the one
        // the panel was opened in.
        buttons->button(QDialogButtonBox::Open)->click();
    });
    const auto chosen = presenter.runModal(folderRequest());
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->size(), 1u);
    EXPECT_EQ(fs::path(chosen->front()), folder);
}

TEST_F(QtOpenPanelPresenterTest, CancelledPanelReturnsNone) {
    // Rejecting has to give an empty optional, which callers can tell apart from a list of chosen
    // paths.
    whilePanelIsOpen([](QDialog& panel, QFileDialog&) { panel.reject(); });
    EXPECT_FALSE(presenter.runModal(folderRequest()).has_value());
}

TEST_F(QtOpenPanelPresenterTest, FilesAndFoldersPanelAllowsCreatingFoldersWhenAsked) {
    // Choosing directories stays enabled from folderRequest(), so this request asks for files and
    // folders at once.
    appkit::OpenPanelRequest request = folderRequest();
    request.canChooseFiles = true;
    request.allowsMultipleSelection = true;
    request.canCreateDirectories = true;
    whilePanelIsOpen([](QDialog& panel, QFileDialog& files) {
        EXPECT_FALSE(files.testOption(QFileDialog::ShowDirsOnly)) << "files must be visible";
        EXPECT_FALSE(files.testOption(QFileDialog::ReadOnly));
        panel.reject();
    });
    EXPECT_FALSE(presenter.runModal(request).has_value());
}

// Qt's folder mode would descend into a chosen folder or refuse a file; the combined
// panel returns what was chosen, files and folders alike.
TEST_F(QtOpenPanelPresenterTest, FilesAndFoldersPanelReturnsAChosenFile) {
    const fs::path image = folder / "a.png";
    std::ofstream(image) << "x";
    appkit::OpenPanelRequest request = folderRequest();
    request.canChooseFiles = true;
    request.allowsMultipleSelection = true;
    request.allowedContentTypes = {uti::UTType::image()};
    whilePanelIsOpen([](QDialog&, QFileDialog& files) {
        // The bare name is resolved against the directory the panel shows, which is `folder`. The
        // file was created before the panel opened and its .png name fits the image filter, so it
        // can be selected.
        files.selectFile("a.png");
        files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    const auto chosen = presenter.runModal(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::vector<fs::path>{image});
}

TEST_F(QtOpenPanelPresenterTest, APanelWhoseWindowClosesUnderItCountsAsCancelled) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // This presenter is tied to the window, unlike the fixture's, which is constructed without
    // one. That tie is what lets closing the window affect the open panel.
    appkit::QtOpenPanelPresenter presenterOfWindow(window);
    whilePanelIsOpen([window](QDialog&, QFileDialog&) {
        // Closed from outside the panel's modality, as a quit or the program does.
        window->close();
        // Closing only schedules the deletion. Asking for the deferred deletes by type carries it
        // out now, so the window is gone while runModal is still on the stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_EQ(presenterOfWindow.runModal(folderRequest()), std::nullopt);
}

} // namespace
