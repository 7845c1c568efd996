/*
 * Checks how the image grid lays out, creates, outlines, focuses and removes its tiles. The column
 * arithmetic is tested from a table without a widget; the other tests share a fixture that fills
 * the model with files that do not exist, shows a grid on that model and looks tiles up by file
 * url. Input goes in as Qt events, and the results are read back from the tiles, the model or a
 * recording workspace. What arrives through the event loop is waited for with runEventLoopUntil
 * before it is checked.
 */
#include "EventLoop.h"
#include "ModelTest.h"

#include "Marrowvane/main-window/grid/ImageGrid.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "support/RowName.h"

#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <set>

namespace {

struct ColumnsRow {
    const char* name;
    int availableWidth;
    ImageGrid::Columns expected;
};

class ImageGridColumns : public ::testing::TestWithParam<ColumnsRow> {};

TEST_P(ImageGridColumns, FitAsManyColumnsOf240To480PointsAsTheWidthAllows) {
    const auto& row = GetParam();
    EXPECT_EQ(ImageGrid::columns(row.availableWidth, 8), row.expected) << row.name;
}

// The expected numbers follow from a minimum of 240, a maximum of 480 and a spacing of 8. The
// count is (width + 8) / 248 rounded down, but at least 1: 1000 gives 1008 / 248 = 4 columns, and
// 487 gives 495 / 248 = 1. The columns then share what the gaps leave, (1000 - 3 * 8) / 4 = 244,
// and are capped at 480, as for 487. With a single column the minimum gives way, so 200 stays 200.
INSTANTIATE_TEST_SUITE_P(
    Widths, ImageGridColumns,
    ::testing::Values(ColumnsRow{"narrower than one minimum column", 200, {1, 200}},
                      ColumnsRow{"one column below its maximum", 470, {1, 470}},
                      ColumnsRow{"one short of two columns, held at 480", 487, {1, 480}},
                      ColumnsRow{"exactly two minimum columns and the spacing", 488, {2, 240}},
                      ColumnsRow{"four columns share the rest", 1000, {4, 244}},
                      ColumnsRow{"wide window", 2000, {8, 243}}),
    [](const auto& info) { return rowName(info); });

class ImageGridTest : public ModelTest {
protected:
    // Files the grid can list without reading them; their thumbnails fail at once.
    void listFiles(int count) {
        std::vector<ImageFile> files;
        for (int i = 0; i < count; ++i)
            files.emplace_back(root / ("missing-" + std::to_string(i) + ".jpg"), 1000 + i, Size{4000, 3000});
        model->setFiles(std::move(files));
    }

    // The grid refers to the fixture's model, so the test must let go of it before the model goes.
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    std::unique_ptr<ImageGrid> shownGrid(int width = 1000, int height = 700) {
        auto grid = std::make_unique<ImageGrid>(*model);
        grid->resize(width, height);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        return grid;
    }

    // A set makes the comparison independent of tile order, while a second tile left outlined by
    // mistake still shows up as an extra element.
    std::set<std::filesystem::path> outlined(const ImageGrid& grid) const {
        std::set<std::filesystem::path> urls;
        for (ImageTile* tile : grid.tiles())
            if (tile->isHovering())
                urls.insert(tile->file().url);
        return urls;
    }
};

TEST_F(ImageGridTest, TilesSitInColumnsWithSixteenPointsBetweenRows) {
    listFiles(10);
    auto grid = shownGrid(1000, 900);
    const QRect first = grid->tile(model->files()[0].url)->geometry();
    const QRect fifth = grid->tile(model->files()[4].url)->geometry();
    EXPECT_EQ(first.size(), QSize(244, 240));
    EXPECT_EQ(fifth.left(), first.left());
    // QRect::bottom() is top + height - 1, so the extra 1 is taken off to get the real gap. With
    // four columns, index 4 starts the second row.
    EXPECT_EQ(fifth.top() - first.bottom() - 1, 16);
    // Ten files in four columns need three rows with two gaps between them: 720 + 32 = 752.
    EXPECT_EQ(grid->heightForWidth(1000), 3 * 240 + 2 * 16);
}

TEST_F(ImageGridTest, AnEmptyListShowsNoTiles) {
    auto grid = shownGrid();
    EXPECT_TRUE(grid->tiles().empty());
    EXPECT_EQ(grid->heightForWidth(1000), 0);
}

TEST_F(ImageGridTest, OnlyTilesNearTheViewExistWhileScrolling) {
    listFiles(2000);
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto* grid = new ImageGrid(*model);
    scroll.setWidget(grid);
    scroll.resize(1000, 700);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    // Lets the layout and the scroll bar settle first, since the bar takes width from the grid and
    // can so change the column count read below.
    QCoreApplication::processEvents();

    // Three screens of rows (the view and one above and below) at most.
    const std::size_t columns = std::size_t(ImageGrid::columns(grid->contentsRect().width()).count);
    // A row takes 240 + 16 = 256, so three views of 700 hold 2100 / 256 = 8 whole rows; 3 more
    // allow for rows cut at the edges. With four columns the bound is 44 tiles out of 2000.
    const std::size_t bound = columns * (3 * 700 / 256 + 3);
    EXPECT_LE(grid->tiles().size(), bound);
    EXPECT_NE(grid->tile(model->files().front().url), nullptr);

    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    ASSERT_TRUE(runEventLoopUntil([&] { return grid->tile(model->files().back().url) != nullptr; }));
    EXPECT_EQ(grid->tile(model->files().front().url), nullptr);
    EXPECT_LE(grid->tiles().size(), bound);
    // Rounds up so that a partly filled last row counts: three columns give 2002 / 3 = 667 rows.
    // The height below takes off 16 because no gap follows the last row.
    const int rows = int((2000 + columns - 1) / columns);
    EXPECT_EQ(grid->height(), rows * 256 - 16);
}

TEST_F(ImageGridTest, MovingStraightToTheNextTileOutlinesOnlyThatTileWhateverTheEventOrder) {
    listFiles(3);
    auto grid = shownGrid();
    ImageTile* a = grid->tile(model->files()[0].url);
    ImageTile* b = grid->tile(model->files()[1].url);
    // Both orders must end the same. When the enter comes first, the late leave of the old tile
    // must not clear the outline the new tile has just received.
    for (const bool leaveComesFirst : {true, false}) {
        SCOPED_TRACE(leaveComesFirst ? "leave first" : "enter first");
        // Puts the outline back on the first tile at the start of each round, without relying on a
        // real pointer position.
        grid->pointerEntered(a->file());
        ASSERT_EQ(outlined(*grid), std::set{a->file().url});
        QEvent leave(QEvent::Leave);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        if (leaveComesFirst) {
            QApplication::sendEvent(a, &leave);
            QApplication::sendEvent(b, &enter);
        } else {
            QApplication::sendEvent(b, &enter);
            QApplication::sendEvent(a, &leave);
        }
        EXPECT_EQ(outlined(*grid), std::set{b->file().url});
        EXPECT_EQ(grid->hoveredImageId(), b->file().url);
        QApplication::sendEvent(b, &leave);
        EXPECT_TRUE(outlined(*grid).empty());
    }
}

TEST_F(ImageGridTest, TheOutlineFollowsThePointerAndIsDrawnInTheTheme) {
    listFiles(3);
    auto grid = shownGrid();
    ImageTile* b = grid->tile(model->files()[1].url);
    QTest::mouseMove(grid.get(), b->geometry().center());
    ASSERT_TRUE(runEventLoopUntil([&] { return b->isHovering(); }));
    const QImage pixels = b->grab().toImage();
    // The inner point of the outline, halfway down the left edge.
    const QColor edge = pixels.pixelColor(0, pixels.height() / 2);
    EXPECT_GT(edge.red(), 200);
    EXPECT_GT(edge.green(), 120);
    EXPECT_LT(edge.blue(), 90);
    // Three tiles fill only part of the first row, 240 high in a 700 high grid, so the bottom
    // right corner has no tile under it.
    QTest::mouseMove(grid.get(), QPoint(grid->width() - 2, grid->height() - 2));
    ASSERT_TRUE(runEventLoopUntil([&] { return !b->isHovering(); }));
}

TEST_F(ImageGridTest, ClickSpaceAndReturnOpenTheCompareView) {
    listFiles(3);
    auto grid = shownGrid();
    ImageTile* b = grid->tile(model->files()[1].url);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    ASSERT_TRUE(model->comparingFile().has_value());
    EXPECT_EQ(model->comparingFile()->url, b->file().url);
    for (const auto key : {Qt::Key_Space, Qt::Key_Return}) {
        // Cleared before each key, or the value left by the click or the previous key would
        // satisfy the check.
        model->setComparingFile(std::nullopt);
        QTest::keyClick(b, key);
        EXPECT_TRUE(model->comparingFile().has_value());
    }
}

TEST_F(ImageGridTest, ArrowKeysMoveTheFocusBetweenTiles) {
    listFiles(10);
    auto grid = shownGrid(1000, 900);
    // QApplication::focusWidget() reports a widget only in the active window, so the grid has to
    // be activated before focus can be followed.
    QApplication::setActiveWindow(grid.get());
    ImageTile* first = grid->tile(model->files()[0].url);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), grid->tile(model->files()[1].url));
    // Down keeps the column: from index 1 with four columns it lands on 1 + 4 = 5.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid->tile(model->files()[5].url));
}

// Chooses an item of the menu the tile opens, from inside the menu's own loop.
void chooseFromContextMenu(ImageTile& tile, const QString& item) {
    // The timer is armed before the event is sent because opening the menu may block in a nested
    // loop, where only a timer can still act. The text is captured by value so that the lambda
    // does not depend on the caller's argument.
    QTimer::singleShot(50, [item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == item)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, tile.rect().center(), tile.mapToGlobal(tile.rect().center()));
    QApplication::sendEvent(&tile, &event);
    QCoreApplication::processEvents();
}

TEST_F(ImageGridTest, DeleteRemovesExactlyThatFileAndTheOtherTilesStay) {
    listFiles(4);
    auto grid = shownGrid();
    ImageTile* keptFirst = grid->tile(model->files()[0].url);
    ImageTile* keptLast = grid->tile(model->files()[3].url);
    // A copy, because a reference into the model's list would not survive the deletion.
    const ImageFile removed = model->files()[1];
    chooseFromContextMenu(*grid->tile(removed.url), QStringLiteral("Delete"));
    ASSERT_TRUE(runEventLoopUntil([&] { return model->files().size() == 3; }));
    EXPECT_EQ(std::find(model->files().begin(), model->files().end(), removed), model->files().end());
    EXPECT_EQ(grid->tile(removed.url), nullptr);
    // Comparing pointers shows that the remaining tiles are the same widgets and were not built
    // anew. The file that was at index 3 is now at index 2.
    EXPECT_EQ(grid->tile(model->files()[0].url), keptFirst);
    EXPECT_EQ(grid->tile(model->files()[2].url), keptLast);
    // The last tile moved up into the free place.
    EXPECT_EQ(keptLast->geometry(), grid->cellRect(2));
}

TEST_F(ImageGridTest, ShowInFileManagerRevealsTheFile) {
    listFiles(2);
    auto workspace = std::make_shared<appkit::RecordingWorkspace>();
    model->setWorkspace(workspace);
    auto grid = shownGrid();
    const ImageFile file = model->files()[1];
    chooseFromContextMenu(*grid->tile(file.url), QStringLiteral("Show in File Manager"));
    ASSERT_TRUE(runEventLoopUntil([&] { return !workspace->revealedURLs().empty(); }));
    // Each recorded call is a list of urls, so the first one must hold this file and nothing else.
    EXPECT_EQ(workspace->revealedURLs().front(), std::vector{file.url});
    EXPECT_EQ(model->files().size(), 2u);
}

} // namespace
