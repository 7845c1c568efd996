/*
 * Checks a single image tile together with the preview requests, thumbnail, labels and context
 * menu behind it. Most preview tests replace the real conversion with a gated one that blocks on a
 * pool thread until the test releases its key, which fixes the order in which competing
 * conversions start and finish. The tile refers to the model and to the shared tile work, so the
 * fixture destroys the tile first and lets held conversions end before the gates go. Results come
 * back through the event loop, so tests wait on conditions or settle before they check that
 * something did not happen.
 */
#include "EventLoop.h"
#include "ModelTest.h"

#include "Marrowvane/main-window/grid/BadgeLabel.h"
#include "Marrowvane/main-window/grid/FileSizeView.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/main-window/grid/PreviewImage.h"
#include "Marrowvane/main-window/grid/ResolutionView.h"
#include "Marrowvane/main-window/grid/TileWork.h"
#include "Marrowvane/model/PreviewService.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "platform/ui/ActivityIndicator.h"
#include "support/RowName.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <QLabel>
#include <QTest>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>

namespace {

// Preview conversions that finish when the test says so: each waits for its key
// (the quality, or the output type) to be released and yields a size of quality x 1000.
class GatedPreviews {
public:
    // The returned function keeps a pointer to this object and runs on pool threads, so the gates
    // must outlive every conversion that uses them.
    PreviewService::PreviewMaker maker() {
        return [this](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration& options) {
            const std::string key = keyOf(type, options);
            std::unique_lock lock(mutex_);
            // Recorded before the wait, so hasStarted() is already true for a conversion that is
            // still held.
            started_.push_back(key);
            changed_.notify_all();
            // Waiting gives up the mutex, so several conversions can be held at once and the test
            // can still ask or release. Keys are never taken out of the released set: a later
            // conversion with the same key passes straight through.
            changed_.wait(lock, [&] { return released_.count(key) > 0; });
            // The size tells the test which quality produced the result: 0.7 gives 700 bytes and
            // 0.1 gives 100. A missing quality counts as 0.
            return ImageFile::Preview(file, QByteArray(), qint64(std::lround(options.quality.value_or(0) * 1000)),
                                      file.dimensions, type);
        };
    }
    static std::string keyOf(const uti::UTType& type, const ImageConverter::Configuration& options) {
        // Rounded rather than cut off, so that a product just under a whole number still gives the
        // expected key: 0.7 becomes "@70". The key leaves out the file and the resize options, so
        // conversions that differ only in those share one gate.
        return type.identifier() + "@" + std::to_string(std::lround(options.quality.value_or(0) * 100));
    }
    void release(const std::string& key) {
        std::lock_guard lock(mutex_);
        released_.insert(key);
        changed_.notify_all();
    }
    bool hasStarted(const std::string& key) {
        std::lock_guard lock(mutex_);
        return std::find(started_.begin(), started_.end(), key) != started_.end();
    }
    void releaseAll() {
        std::lock_guard lock(mutex_);
        for (const auto& key : started_)
            released_.insert(key);
        everything_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    std::set<std::string> released_;
    bool everything_ = false;
};

class ImageTileTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model->setFileType(uti::UTType::jpeg());
        // Makes the first conversion's key end in "@10" and its gated size 100, the numbers the
        // tests below expect.
        model->setQuality(0.1);
        work = std::make_unique<TileWork>();
        // Held conversions must not keep the newest one from starting.
        PreviewService::pool(PreviewService::Lane::grid).setMaxThreadCount(8);
    }
    void TearDown() override {
        // The tile goes first because it refers to both the model and the tile work, and so that
        // results arriving during the wait find no tile to update. Tests that already destroyed it
        // are fine: resetting an empty pointer does nothing.
        tile.reset();
        gates.releaseAll();
        // The held conversions use the gates: they end before the fixture does.
        TileWork::waitForDone();
        // The pool outlives the fixture, so a changed limit would carry over into the next test.
        PreviewService::pool(PreviewService::Lane::grid).setMaxThreadCount(previewThreads);
        work.reset();
        ModelTest::TearDown();
    }

    ImageTile& showTile(ImageFile file) {
        // Builds the new tile before the previous one is destroyed. The returned reference is
        // valid only until the fixture's pointer is reset, released or given another tile.
        tile = std::make_unique<ImageTile>(std::move(file), false, *model, *work, 0);
        tile->resize(300, ImageTile::tileHeight);
        tile->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tile.get()));
        return *tile;
    }

    ImageFile photo(Size dimensions = {4000, 3000}) {
        // The file on disk is an 8 x 6 picture, while the tile is told of 4000 x 3000 pixels and
        // 2,400,000 bytes. Texts about size and resolution therefore come from the declared
        // numbers and not from the file.
        return ImageFile(makeImage("photo.png", 8, 6).string(), 2'400'000, dimensions);
    }

    // Lets every conversion finish and report back.
    void settle() {
        // The order matters: requests must first be handed out, or the wait below could return
        // before their work has begun. That wait then blocks this thread, so a conversion still
        // held by the gates would hang the test; release the started keys before calling this.
        ASSERT_TRUE(runEventLoopUntil([&] { return !model->previews().hasRequestsToHandOut(); }));
        TileWork::waitForDone();
        // Finished work delivers its results as queued events, and handling one may post another,
        // hence several rounds.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    std::optional<qint64> previewSize() const {
        return tile->preview() ? std::optional<qint64>(tile->preview()->size) : std::nullopt;
    }

    // Read when the fixture is constructed, which is before SetUp() raises the limit, so it holds
    // the value to go back to.
    const int previewThreads = PreviewService::pool(PreviewService::Lane::grid).maxThreadCount();
    GatedPreviews gates;
    std::unique_ptr<TileWork> work;
    std::unique_ptr<ImageTile> tile;
};

TEST_F(ImageTileTest, OnlyTheLastQualityChosenReachesTheTileAndTheOnesBetweenNeverConvert) {
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    const std::string jpeg = uti::UTType::jpeg().identifier();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(jpeg + "@10"); }, 20000));
    for (double quality : {0.3, 0.5, 0.7}) {
        model->setQuality(quality);
        // Lets each quality reach the tile as a step of its own instead of merging the three into
        // one change.
        QCoreApplication::processEvents();
    }
    // The first run ends after the newer choices: its result is dropped.
    gates.release(jpeg + "@10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(jpeg + "@70"); }, 20000));
    QCoreApplication::processEvents();
    // The conversion at 0.1 has ended by now; had its result been accepted, the size would be 100.
    EXPECT_EQ(previewSize(), std::nullopt);

    gates.release(jpeg + "@70");
    ASSERT_TRUE(runEventLoopUntil([&] { return previewSize() == 700; }));
    EXPECT_EQ(tile->fileSizeView().newText(), FileSizeView::sizeText(700, QLocale()));
    settle();
    // Checked only after settling, because a conversion that starts late would otherwise go
    // unnoticed.
    EXPECT_FALSE(gates.hasStarted(jpeg + "@30"));
    EXPECT_FALSE(gates.hasStarted(jpeg + "@50"));
    EXPECT_EQ(previewSize(), 700);
}

TEST_F(ImageTileTest, ChangingOnlyTheOutputTypeStartsAFreshConversionAndTheNewestTypeWins) {
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    // The key is taken from the model's current configuration, so it matches whatever quality the
    // conversion is given.
    const std::string first = GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration());
    gates.release(first);
    ASSERT_TRUE(runEventLoopUntil([&] { return previewSize() == 100; }));

    // Two types in one step: the first is superseded before its conversion could start.
    model->setFileType(uti::UTType::png());
    // No events are processed between the two calls, so the tile has no chance to start a
    // conversion for the first type.
    model->setFileType(uti::UTType::heic());
    const std::string png = GatedPreviews::keyOf(uti::UTType::png(), model->converterConfiguration());
    const std::string heic = GatedPreviews::keyOf(uti::UTType::heic(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(heic); }, 20000));
    gates.release(heic);
    ASSERT_TRUE(runEventLoopUntil([&] { return tile->preview()->type == uti::UTType::heic(); }));
    settle();
    EXPECT_FALSE(gates.hasStarted(png));
    EXPECT_EQ(tile->preview()->type, uti::UTType::heic());
}

TEST_F(ImageTileTest, TypesChosenWhileAConversionRunsStartOnlyTheNewestAtOnceAndItsResultWins) {
    // One thread, held by the first conversion: the newest request needs the thread
    // lent while the superseded conversion runs on.
    PreviewService::pool(PreviewService::Lane::grid).setMaxThreadCount(1);
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    const std::string jpeg = GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(jpeg); }, 20000));

    // Separate steps, each while the first conversion is held.
    for (const uti::UTType& type : {uti::UTType::png(), uti::UTType::heic(), uti::UTType::tiff()}) {
        model->setFileType(type);
        // Runs the event loop for a moment so that each type is requested separately while the
        // first conversion still holds the only thread.
        QTest::qWait(20);
    }
    const std::string tiff = GatedPreviews::keyOf(uti::UTType::tiff(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(tiff); }, 20000)) << "the newest waits for no one";
    gates.release(tiff);
    ASSERT_TRUE(runEventLoopUntil([&] { return tile->preview() && tile->preview()->type == uti::UTType::tiff(); }));

    // Released last on purpose: the older conversion finishes after the newer one and must not
    // overwrite its result.
    gates.release(jpeg);
    settle();
    EXPECT_EQ(model->previews().conversionsStarted(), 2) << "the first conversion and the newest request";
    EXPECT_EQ(tile->preview()->type, uti::UTType::tiff()) << "the first conversion's later result is dropped";
}

TEST_F(ImageTileTest, ASecondSupersededConversionIsNotAbandonedButWaitedFor) {
    PreviewService::pool(PreviewService::Lane::grid).setMaxThreadCount(1);
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    const std::string jpeg = GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(jpeg); }, 20000));
    // This second conversion starts although the only thread is still held, which uses up the one
    // extra thread the tile can be lent.
    model->setFileType(uti::UTType::tiff());
    const std::string tiff = GatedPreviews::keyOf(uti::UTType::tiff(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(tiff); }, 20000));

    model->setFileType(uti::UTType::png());
    const std::string png = GatedPreviews::keyOf(uti::UTType::png(), model->converterConfiguration());
    // Makes sure the third request has left the queue. Otherwise its not having started could
    // simply mean that it was not yet handed out.
    ASSERT_TRUE(runEventLoopUntil([&] { return !model->previews().hasRequestsToHandOut(); }));
    // Gives a wrongly started conversion time to register before the check that it did not.
    QTest::qWait(50);
    EXPECT_FALSE(gates.hasStarted(png)) << "the tile already has a conversion nobody wants running";
    // Ending one of the two superseded conversions is enough to let the third begin; the first is
    // still held at this point.
    gates.release(tiff);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(png); }, 20000));
    gates.releaseAll();
    settle();
    EXPECT_EQ(model->previews().conversionsStarted(), 3);
    EXPECT_EQ(tile->preview()->type, uti::UTType::png());
}

TEST_F(ImageTileTest, ATypeThatMovesTheSizePresetMakesOneConversion) {
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    gates.release(GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration()));
    ASSERT_TRUE(runEventLoopUntil([&] { return previewSize() == 100; }));
    // Taken after the first preview has arrived, so the difference at the end counts only what the
    // change of type caused.
    const int before = model->previews().conversionsStarted();

    model->setFileType(uti::UTType::jpeg(), uti::UTType::ico());
    const std::string ico = GatedPreviews::keyOf(uti::UTType::ico(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(ico); }, 20000));
    gates.releaseAll();
    settle();
    EXPECT_EQ(model->previews().conversionsStarted() - before, 1);
    EXPECT_EQ(tile->preview()->type, uti::UTType::ico());
}

TEST_F(ImageTileTest, ClosingTheWindowWhileAConversionRunsWaitsForNothingAndItsResultGoesNowhere) {
    model->previews().setPreviewMaker(gates.maker());
    showTile(photo());
    const std::string jpeg = GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gates.hasStarted(jpeg); }, 20000));
    // What a closing window destroys, all while the conversion is held.
    tile.reset();
    work.reset();
    model.reset();
    gates.releaseAll();
    TileWork::waitForDone();
    QCoreApplication::processEvents(); // the result's delivery finds no receiver
}

TEST_F(ImageTileTest, ASmallerSizePresetChangesThePixelSizeAtOnceWhileTheByteSizeWaits) {
    model->previews().setPreviewMaker(gates.maker());
    model->setResizeMode(ResizeMode::original);
    showTile(photo({4000, 3000}));
    // Needed so that a first preview exists and its byte size is on show before the preset
    // changes.
    gates.release(GatedPreviews::keyOf(uti::UTType::jpeg(), model->converterConfiguration()));
    ASSERT_TRUE(runEventLoopUntil([&] { return previewSize() == 100; }));
    EXPECT_EQ(tile->resolutionView().afterText(), QString());

    model->setCustomMaxSize(1024);
    model->setResizeMode(ResizeMode::maxLongEdge);
    // No events run between the change and this check, so the tile must work out the new pixel
    // size itself. The longest edge goes from 4000 to 1024, a factor of 0.256, and 3000 * 0.256 =
    // 768.
    EXPECT_EQ(tile->resolutionView().afterText(), ResolutionView::text({1024, 768}, QLocale()));
    EXPECT_EQ(tile->fileSizeView().newText(), FileSizeView::sizeText(100, QLocale()));
}

// A failed conversion shows no figure after the arrow and names its reason; the next
// conversion that succeeds brings the figure back and clears the reason.
TEST_F(ImageTileTest, AFailedConversionShowsNoFigureAfterTheArrowAndSaysWhyUntilOneSucceeds) {
    // Atomic because the conversion reads it on a pool thread while the test changes it on the
    // main thread.
    std::atomic<bool> fails = true;
    model->previews().setPreviewMaker([&fails](const ImageFile& file, const uti::UTType& type,
                                   const ImageConverter::Configuration&) -> ImageFile::Preview {
        if (fails)
            throw std::runtime_error("Cannot create image source.");
        return ImageFile::Preview(file, QByteArray(), 500, file.dimensions, type);
    });
    showTile(photo());
    settle();
    EXPECT_FALSE(tile->preview().has_value());
    EXPECT_TRUE(tile->fileSizeView().isFailed());
    // Fetched once and used again after the success, so the same label has to be hidden and shown
    // again, not replaced.
    auto* badge = tile->fileSizeView().findChild<BadgeLabel*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(tile->toolTip().contains(QStringLiteral("Cannot create image source."))) << tile->toolTip().toStdString();

    fails = false;
    // Clearing the flag starts nothing by itself; the new quality is what makes the tile ask
    // again.
    model->setQuality(0.5);
    ASSERT_TRUE(runEventLoopUntil([&] { return previewSize() == 500; }));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(tile->toolTip(), QString());
}

// A file whose thumbnail cannot be made shows a warning symbol where the spinner was,
// names the reason in its tooltip, and keeps its name and sizes.
TEST_F(ImageTileTest, AFileWithoutAThumbnailShowsASymbolInsteadOfTheSpinnerAndSaysWhy) {
    const auto notAnImage = root / "notes.jpg";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tile tries to read it. It is 22 characters long, the size given to the tile below.
    std::ofstream(notAnImage) << "plain text, not a JPEG";
    showTile(ImageFile(notAnImage, 22, Size{}));
    // The failure is reported from work off the main thread, so the spinner can only be checked
    // once it has arrived.
    ASSERT_TRUE(runEventLoopUntil([&] { return tile->previewImage().failure().has_value(); }));
    EXPECT_FALSE(tile->previewImage().image().has_value());
    EXPECT_EQ(tile->previewImage().findChild<ui::ActivityIndicator*>(), nullptr) << "the spinner still turns";
    EXPECT_TRUE(tile->toolTip().contains(QStringLiteral("Cannot create image source."))) << tile->toolTip().toStdString();
    EXPECT_EQ(tile->displayedName(), QStringLiteral("notes.jpg"));
    EXPECT_EQ(tile->fileSizeView().originalText(), FileSizeView::sizeText(22, QLocale()));

    // The symbol is drawn light on the dark card, in the middle (rendered over black, as
    // the window shows it).
    QImage picture(tile->previewImage().size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // DrawChildren without the window background flag leaves the black fill in place wherever the
    // widget paints nothing.
    tile->previewImage().render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint middle = picture.rect().center();
    int lightPixels = 0;
    // Counts the light pixels in a square of the symbol's size around the middle; each comparison
    // adds 0 or 1.
    for (int dy = -PreviewImage::failureSymbolPoints / 2; dy <= PreviewImage::failureSymbolPoints / 2; ++dy)
        for (int dx = -PreviewImage::failureSymbolPoints / 2; dx <= PreviewImage::failureSymbolPoints / 2; ++dx)
            lightPixels += qGray(picture.pixel(middle + QPoint(dx, dy))) > 80;
    EXPECT_GT(lightPixels, 40) << "no symbol in the middle";
    EXPECT_LT(qGray(picture.pixel(20, 20)), 80) << "the card itself stays dark";
}

// Thumbnails and previews take their memory from the budget the batch shares: a file
// declaring more than any machine's budget holds fails on both, before any decoding.
TEST_F(ImageTileTest, AFileNeedingMoreThanTheWholeBudgetFailsItsThumbnailAndPreviewWithoutDecoding) {
    // Counted on pool threads and read here, hence atomic. It must stay 0, since the budget is
    // checked before the maker is called.
    std::atomic<int> conversions = 0;
    model->previews().setPreviewMaker([&conversions](const ImageFile& file, const uti::UTType& type,
                                                     const ImageConverter::Configuration&) {
        ++conversions;
        return ImageFile::Preview(file, QByteArray(), 1, file.dimensions, type);
    });
    // The real picture is only 8 x 6 and would decode without trouble, so a failure can come only
    // from the declared 200000 x 200000, which is 40 billion pixels.
    showTile(ImageFile(makeImage("declares-200000x200000.png", 8, 6), 2'000, Size{200000, 200000}));
    // The thumbnail and the preview fail separately, so the test waits until both reasons are
    // there.
    ASSERT_TRUE(runEventLoopUntil([&] { return tile->previewImage().failure() && tile->previewFailure(); }));
    EXPECT_TRUE(tile->previewImage().failure()->startsWith(QStringLiteral("too large to show on this machine")))
        << tile->previewImage().failure()->toStdString();
    EXPECT_TRUE(tile->previewFailure()->startsWith(QStringLiteral("too large to preview on this machine")))
        << tile->previewFailure()->toStdString();
    EXPECT_EQ(conversions, 0);
}

TEST_F(ImageTileTest, ARealPhotoGetsItsThumbnail) {
    const auto path = makeImage("wide.png", 1200, 400);
    showTile(ImageFile(path));
    ASSERT_TRUE(runEventLoopUntil([&] { return tile->previewImage().image().has_value(); }));
    // The longer edge is 1200 in the file, so the picture must have been scaled down to meet the
    // limit of 960.
    EXPECT_LE(std::max(tile->previewImage().image()->width(), tile->previewImage().image()->height()), 960);
}

// A resize repaints at once from the card it has; the card of the new size is made
// off the main thread and replaces it when it comes.
TEST_F(ImageTileTest, AResizedTilePaintsItsLastCardUntilTheNewSizesCardArrives) {
    showTile(ImageFile(makeImage("wide.png", 1200, 400)));
    const PreviewImage& thumbnail = tile->previewImage();
    ASSERT_TRUE(runEventLoopUntil([&] { return !thumbnail.card().isNull(); }));
    const qreal ratio = thumbnail.devicePixelRatioF();
    // Cards are sized in device pixels: at a ratio of 2, a tile 300 wide needs a card 600 wide.
    EXPECT_EQ(thumbnail.card().size(), (QSizeF(300, ImageTile::tileHeight) * ratio).toSize());
    // A QImage's cache key changes when its contents change, so an equal key later means that the
    // same card is still in use.
    const qint64 firstCard = thumbnail.card().cacheKey();

    tile->resize(420, ImageTile::tileHeight);
    // grab() paints synchronously without returning to the event loop, so a card finished in the
    // background cannot be swapped in before the check.
    const QImage painted = tile->grab().toImage();
    EXPECT_EQ(thumbnail.card().cacheKey(), firstCard) << "the paint made no card of its own";
    // The stretched card fills the new width: the photo's colour reaches the far side.
    EXPECT_EQ(painted.pixelColor(painted.width() * 9 / 10, painted.height() / 3).rgb(), QColor(Qt::darkCyan).rgb());

    const QSize resized = (QSizeF(420, ImageTile::tileHeight) * ratio).toSize();
    ASSERT_TRUE(runEventLoopUntil([&] { return thumbnail.card().size() == resized; }));
}

// Opens the tile's context menu from the keyboard and runs `whileOpen` with the open
// menu from the event loop, as the user's next step would. The menu may have been
// run nested inside the event; it must stay usable whatever happens to the tile.
void withTileMenu(QWidget& tile, const std::function<void(QMenu&)>& whileOpen) {
    bool ran = false;
    // Armed before the event is sent, since a nested menu loop would keep this function from going
    // on. The lambda refers to local variables, so the wait at the end must not be left out.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        whileOpen(*menu);
        ran = true;
    });
    const QPoint centre = tile.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, tile.mapToGlobal(centre));
    QApplication::sendEvent(&tile, &event);
    // Covers a menu that opens without blocking. The tile may have been destroyed by now and must
    // not be touched after the event was sent.
    ASSERT_TRUE(runEventLoopUntil([&] { return ran; }));
}

void clickAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            // Returns at once because the click may close or change the menu, which would make it
            // unsafe to go on through its actions.
            return;
        }
    }
    ADD_FAILURE() << "no action " << text.toStdString();
}

TEST_F(ImageTileTest, TheMenuOutlivesItsTileAndItsDeleteStillRemovesTheFile) {
    const ImageFile file = photo();
    const ImageFile other(makeImage("other.png").string(), 100, Size{3, 2});
    // The tile is created directly and not by a grid, so the model has to be given its file for
    // Delete to have something to remove.
    model->setFiles({file, other});
    showTile(file);
    withTileMenu(*tile, [&](QMenu& menu) {
        // The grid retires a tile whose file finished converting, menu open or not.
        tile.release()->deleteLater();
        QCoreApplication::processEvents();
        // processEvents() does not carry out deferred deletes that belong to an outer loop level;
        // asking for that event type by name destroys the tile while the menu is still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(menu.isVisible());
        clickAction(menu, QStringLiteral("Delete"));
    });
    ASSERT_TRUE(runEventLoopUntil([&] { return model->files().size() == 1; }));
    EXPECT_EQ(model->files().front().url, other.url);
}

TEST_F(ImageTileTest, TheMenuOfAFileNoLongerListedActsOnNothing) {
    auto workspace = std::make_shared<appkit::RecordingWorkspace>();
    model->setWorkspace(workspace);
    const ImageFile file = photo();
    model->setFiles({file});
    showTile(file);
    withTileMenu(*tile, [&](QMenu& menu) {
        // The file leaves the list between opening the menu and choosing from it, so the action
        // has to look at the list when it runs.
        model->setFiles({});
        clickAction(menu, QStringLiteral("Show in File Manager"));
    });
    // Delivers anything the action may have queued, so that a late reveal would be seen by the
    // check that follows.
    deliverQueuedCalls();
    EXPECT_TRUE(workspace->revealedURLs().empty());

    // The same action with the file listed again must reveal it. This shows that the empty result
    // above came from the missing file and not from an action that does nothing.
    model->setFiles({file});
    withTileMenu(*tile, [&](QMenu& menu) { clickAction(menu, QStringLiteral("Show in File Manager")); });
    ASSERT_TRUE(runEventLoopUntil([&] { return !workspace->revealedURLs().empty(); }));
    EXPECT_EQ(workspace->revealedURLs().front(), std::vector<std::filesystem::path>{file.url});
}

struct NameRow {
    const char* name;
    QString fileName;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class ImageTileNames : public ImageTileTest, public ::testing::WithParamInterface<NameRow> {};

TEST_P(ImageTileNames, ALongOrRightToLeftNameElidesToOneLineInsideTheStrip) {
    const QString fileName = GetParam().fileName;
    // The file is never created; the label needs only the name from the path.
    showTile(ImageFile(root / fileName.toStdString(), 1, Size{10, 10}));
    auto* label = tile->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // Measures the text as shown, after eliding, against the tile's width less the padding on both
    // sides.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), tile->width() - 2 * ImageTile::stripPadding);
    EXPECT_FALSE(label->text().contains(QLatin1Char('\n')));
    EXPECT_LE(label->geometry().right(), tile->width());
    // Leaves room for one line and its margins but not for a second line with margins.
    EXPECT_LE(label->height(), 2 * label->fontMetrics().height());
}

// The first name is 296 letters plus the 4 characters of ".jpg", which makes 300.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageTileNames,
    ::testing::Values(NameRow{"300 characters", QString(296, QLatin1Char('n')) + QStringLiteral(".jpg")},
                      NameRow{"right to left", QString::fromUtf8("صورة العائلة في الحديقة الكبيرة صيف ٢٠٢٤ نسخة.jpg")},
                      NameRow{"markup is shown as text", QStringLiteral("<b>bold</b>.png")}),
    [](const auto& info) { return rowName(info); });

struct ResolutionRow {
    const char* name;
    Size size;
    const char* expected;
};

class ResolutionText : public ::testing::TestWithParam<ResolutionRow> {};

TEST_P(ResolutionText, RoundsHalvesAwayFromZeroAndGroupsDigits) {
    // The locale is fixed so that the grouping commas do not depend on the machine. 2879.5 becomes
    // 2,880 and 1919.5 becomes 1,920, while 682.49 stays below the half and gives 682.
    EXPECT_EQ(ResolutionView::text(GetParam().size, QLocale(QStringLiteral("en_US"))).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResolutionText,
                         ::testing::Values(ResolutionRow{"half up", {2879.5, 1919.5}, "2,880 x 1,920"},
                                           ResolutionRow{"below half", {1024, 682.49}, "1,024 x 682"},
                                           ResolutionRow{"small", {16, 16}, "16 x 16"}),
                         [](const auto& info) { return rowName(info); });

TEST(ResolutionView, ShowsTheAfterTextOnlyWhenASideDiffers) {
    EXPECT_FALSE(ResolutionView::showsAfter({4000, 3000}, {4000, 3000}));
    EXPECT_TRUE(ResolutionView::showsAfter({4000, 3000}, {1024, 768}));
    // NaN compares unequal to every number, so a side that could not be computed counts as
    // different.
    EXPECT_TRUE(ResolutionView::showsAfter({4000, 3000}, {4000, std::nan("")}));
    ResolutionView same({4000, 3000}, {4000, 3000});
    EXPECT_EQ(same.afterText(), QString());
    ResolutionView smaller({4000, 3000}, {1024, 768});
    EXPECT_FALSE(smaller.afterText().isEmpty());
}

TEST(FileSizeView, ShowsThreeDotsUntilTheSizeAfterConversionIsKnown) {
    // An absent size means that it is not known yet, which is not the same as a size of 0.
    FileSizeView view(2'400'000, std::nullopt);
    EXPECT_EQ(view.newText(), QStringLiteral("..."));
    view.setNewSize(830'000);
    // The expected text comes from the same formatter and default locale as the view, so the test
    // holds whatever language the machine uses.
    EXPECT_EQ(view.newText(), FileSizeView::sizeText(830'000, QLocale()));
    EXPECT_EQ(view.originalText(), FileSizeView::sizeText(2'400'000, QLocale()));
}

} // namespace
