/*
 * Tests the output folder box against a real model and a workspace that records requests. Clicks
 * in the menu and dropped folders set the model's output destination; its outputDestinationChanged
 * signal then calls refresh(), after which the box shows either the plain source label or a button
 * with the folder's name. Tests therefore check the model and the visible widget together. Drops
 * are simulated by sending the drag events straight to the control.
 */
#include "Marrowvane/main-window/bottom-bar/OutputFolderControl.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "ModelTest.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "platform/bookmarks/Bookmarks.h"
#include "support/RunAsNobody.h"
#include "platform/ui/Spacing.h"

#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace {

class OutputFolderControlTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Stands in for the desktop, so that a request to reveal a folder can be read back
        // afterwards.
        workspace = std::make_shared<appkit::RecordingWorkspace>();
        model->setWorkspace(workspace);
        control = std::make_unique<OutputFolderControl>(*model);
        // The fixture makes this link itself; the tests read the label and button right after a
        // destination change and count on refresh() having run.
        QObject::connect(model.get(), &ViewModel::outputDestinationChanged, control.get(),
                         &OutputFolderControl::refresh);
        control->resize(control->sizeHint());
        // The tests use isVisible(), which is true only when the widget's ancestors are shown as
        // well.
        control->show();
    }

    void TearDown() override {
        // Released before the base tear-down because the control was built on *model.
        control.reset();
        ModelTest::TearDown();
    }

    // Drops file URLs on the control; true when it took the drop.
    bool drop(const std::vector<std::filesystem::path>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
        data.setUrls(urls);
        // As in a real drag, the drop is sent only if the enter event was accepted. Both events
        // point to the same local data, which has to live until the second has been handled.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(control.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(control.get(), &dropEvent);
        return dropEvent.isAccepted();
    }

    void useFolder(const std::filesystem::path& folder) {
        model->setOutputDestination(OutputDestination::customDirectory(folder, bookmarks::createBookmark(folder)));
    }

    std::shared_ptr<appkit::RecordingWorkspace> workspace;
    std::unique_ptr<OutputFolderControl> control;
};

} // namespace

TEST_F(OutputFolderControlTest, SourceDestinationIsPlainTextInTheBox) {
    EXPECT_TRUE(control->sourceLabel()->isVisible());
    EXPECT_EQ(control->sourceLabel()->text(), QStringLiteral("Source"));
    EXPECT_FALSE(control->folderButton()->isVisible());
    EXPECT_GE(control->width(), OutputFolderControl::minimumWidth);
    const QImage image = control->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 12), QColor(Qt::white)); // the box's border
    // Just inside the border and clear of the text, so this samples the fill.
    EXPECT_EQ(image.pixelColor(2, 3), QColor(Qt::black));
}

TEST_F(OutputFolderControlTest, ChosenFolderShowsItsNameAndAClickRevealsIt) {
    const auto folder = makeFolder("Exports");
    useFolder(folder);
    ASSERT_TRUE(control->folderButton()->isVisible());
    EXPECT_FALSE(control->sourceLabel()->isVisible());
    EXPECT_EQ(control->folderButton()->text(), QStringLiteral("Exports"));
    QTest::mouseClick(control->folderButton(), Qt::LeftButton);
    // Fatal, because front() needs an entry. One click must make one request, and that request
    // names just the folder.
    ASSERT_EQ(workspace->revealedURLs().size(), 1u);
    EXPECT_EQ(workspace->revealedURLs().front(), std::vector<std::filesystem::path>{folder});
}

TEST_F(OutputFolderControlTest, LongFolderNameIsCutToTheRoomTheBoxHas) {
    useFolder(makeFolder(std::string(120, 'n')));
    // The ideal width is that of the uncut name, so it may exceed the room available; the button
    // is what has to give way once the box is 160 wide.
    EXPECT_GT(control->idealWidth(), 400);
    control->resize(160, control->height());
    EXPECT_LE(control->folderButton()->width(), 160 - 2 * OutputFolderControl::horizontalPadding);
    EXPECT_EQ(control->folderButton()->height(), ui::Spacing::controlHeight);
}

TEST_F(OutputFolderControlTest, DroppedFolderBecomesTheDestinationAndFilesAloneAreRefused) {
    const auto image = makeImage("a.png");
    EXPECT_FALSE(drop({image}));
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());

    const auto folder = makeFolder("Target");
    // The image comes first in the list, yet the folder is still found and used, so a mixed drop
    // is accepted.
    EXPECT_TRUE(drop({image, folder}));
    EXPECT_EQ(model->outputDestination().url, folder);
    EXPECT_EQ(control->folderButton()->text(), QStringLiteral("Target"));
}

TEST_F(OutputFolderControlTest, DroppedFolderThatCannotBeWrittenIsRefused) {
    // Root can write whatever the permission bits say, so the refusal can only be seen as an
    // ordinary user.
    RUN_AS_NOBODY_WHEN_ROOT();
    const auto folder = makeFolder("ReadOnly");
    // Read and execute stay on, so the folder can still be listed and entered and only writing
    // fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(drop({folder}));
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
}

TEST_F(OutputFolderControlTest, SelectMenuSwitchesBetweenTheTwoDestinations) {
    QStringList titles;
    for (const QAction* action : control->selectMenu().actions())
        titles << action->text();
    // Fatal, because the actions are picked by index below.
    ASSERT_EQ(titles, (QStringList{"Source Directory", "Choose Folder..."}));

    const auto folder = makeFolder("Picked");
    // The panel's answer is queued before the action is triggered, so no dialog has to be
    // operated.
    panels->enqueue(std::vector<std::filesystem::path>{folder});
    control->selectMenu().actions()[1]->trigger();
    EXPECT_EQ(model->outputDestination().url, folder);

    control->selectMenu().actions()[0]->trigger();
    // Runs the event loop briefly so that pending events are handled before the label is checked.
    QTest::qWait(10);
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
    EXPECT_TRUE(control->sourceLabel()->isVisible());
}
