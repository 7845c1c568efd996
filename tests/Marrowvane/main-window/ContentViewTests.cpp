/*
 * Tests the content view by sending it real Qt events and reading the outcome from the view, its
 * image area, the model and the recorded panel requests. ContentViewTest puts a view on top of
 * ModelTest's model. Imports finish later, so they are wrapped in importAndWait; effects that need
 * time are polled with the QTRY macros, while changes that must be immediate are checked straight
 * after the event. The DottedLine and LightspeedView tests need no model and check geometry and
 * time against plain numbers.
 */
#include "Marrowvane/main-window/compare/CompareOverlay.h"
#include "Marrowvane/main-window/ContentView.h"
#include "Marrowvane/main-window/DottedLine.h"
#include "Marrowvane/main-window/DropOutline.h"
#include "Marrowvane/model/DroppedItems.h"
#include "Marrowvane/main-window/ImageArea.h"
#include "Marrowvane/main-window/LineWrapper.h"
#include "Marrowvane/main-window/Lightspeed.h"
#include "Marrowvane/main-window/StatusText.h"
#include "Marrowvane/main-window/styles/StyledButton.h"
#include "ModelTest.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace {

// Carries the paths only as file URLs, with no image bytes, so acceptance has to be decided from
// the files themselves.
std::unique_ptr<QMimeData> fileDrag(const std::vector<std::filesystem::path>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    data->setUrls(urls);
    return data;
}

// Encodes a real 4 x 3 PNG in memory, for drags that bring the image data along instead of a local
// file.
QByteArray pngBytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class ContentViewTest : public ModelTest {
protected:
    void SetUp() override {
        // The base goes first because it makes the model that the view is built on.
        ModelTest::SetUp();
        view = std::make_unique<ContentView>(*model);
        view->resize(720, 480);
    }
    void TearDown() override {
        // The view goes before the base destroys the model it was built on.
        view.reset();
        ModelTest::TearDown();
    }

    // Delivers one event to the middle of the view without a system drag session. sendEvent
    // returns after the handlers have run, so results can be checked on the next line. Any type
    // other than DragEnter and Drop is sent as a leave.
    void drag(QEvent::Type type, const QMimeData& data) {
        const QPoint centre = view->rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
            lastAccepted = event.isAccepted();
        } else if (type == QEvent::Drop) {
            QDropEvent event(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
            lastAccepted = event.isAccepted();
        } else {
            QDragLeaveEvent event;
            QApplication::sendEvent(view.get(), &event);
        }
    }

    std::unique_ptr<ContentView> view;
    // Set by DragEnter and Drop; a leave keeps the earlier value.
    bool lastAccepted = false;
};

// Images and folders count, from any file manager or as a browser's image bytes;
// text, links to pages and files of other types do not.
TEST_F(ContentViewTest, AcceptsDragsOfImagesAndFoldersOnly) {
    const auto image = makeImage("a.png");
    const auto folder = makeFolder("folder");
    const auto text = root / "notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is dragged.
    std::ofstream(text) << "hello";

    struct Row {
        const char* name;
        std::unique_ptr<QMimeData> data;
        bool accepted;
    };
    std::vector<Row> rows;
    rows.push_back({"image file", fileDrag({image}), true});
    rows.push_back({"folder", fileDrag({folder}), true});
    // One usable item is enough: the text file beside the image does not spoil the drag.
    rows.push_back({"text file and image", fileDrag({text, image}), true});
    rows.push_back({"text file", fileDrag({text}), false});
    auto plainText = std::make_unique<QMimeData>();
    plainText->setText(QStringLiteral("just words"));
    rows.push_back({"plain text", std::move(plainText), false});
    auto pageLink = std::make_unique<QMimeData>();
    pageLink->setUrls({QUrl(QStringLiteral("https://example.org/page.html"))});
    rows.push_back({"link to a page", std::move(pageLink), false});
    auto webImage = std::make_unique<QMimeData>();
    webImage->setUrls({QUrl(QStringLiteral("https://example.org/photo.png"))});
    // Unlike the page link above, this drag brings the picture's bytes along with its remote
    // address.
    webImage->setData(QStringLiteral("image/png"), pngBytes());
    rows.push_back({"browser image", std::move(webImage), true});

    for (const Row& row : rows) {
        // The same drag is judged twice, by DroppedItems directly and by the view's event
        // handling, and both must agree.
        EXPECT_EQ(DroppedItems::isAcceptable(*row.data), row.accepted) << row.name;
        drag(QEvent::DragEnter, *row.data);
        EXPECT_EQ(lastAccepted, row.accepted) << row.name;
        EXPECT_EQ(view->isTargeted(), row.accepted) << row.name;
        // Sent after refused drags too, where the leave must do no harm.
        drag(QEvent::DragLeave, *row.data);
        EXPECT_FALSE(view->isTargeted()) << row.name;
    }
}

// While an image hovers: dashed outline, the effect and the prompt, even with files
// listed; leaving removes all three. A text drag changes nothing.
TEST_F(ContentViewTest, HoverShowsOutlineEffectAndPromptTogether) {
    importAndWait([&] { model->importURLs({makeImage("one.png")}); });
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ImageArea& area = view->imageArea();
    // With a file listed the prompt is hidden at rest, so its later appearance can only come from
    // the drag.
    EXPECT_FALSE(area.dropPrompt().isVisible());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    drag(QEvent::DragEnter, text);
    EXPECT_FALSE(area.dropOutline().isDashed());
    EXPECT_EQ(area.dropEffect(), nullptr);
    EXPECT_FALSE(area.dropPrompt().isVisible());

    const auto data = fileDrag({makeImage("two.png")});
    drag(QEvent::DragEnter, *data);
    EXPECT_TRUE(area.dropOutline().isDashed());
    ASSERT_NE(area.dropEffect(), nullptr);
    EXPECT_TRUE(area.dropPrompt().isVisible());
    QTRY_VERIFY(qobject_cast<Lightspeed*>(area.dropEffect())->framesDrawn() > 0);
    // The phase is animated, so this polls until it arrives at its end value.
    QTRY_COMPARE(area.dropOutline().dashPhase(), 100.0);

    // QPointer turns null when the widget is deleted. It is taken before the leave because
    // dropEffect() returns null at once, while the old widget lives on until it has faded.
    QPointer<QWidget> effect = area.dropEffect();
    drag(QEvent::DragLeave, *data);
    EXPECT_FALSE(area.dropOutline().isDashed());
    EXPECT_EQ(area.dropEffect(), nullptr);
    EXPECT_FALSE(area.dropPrompt().isVisible());
    QTRY_VERIFY(effect.isNull()); // faded out, then gone with all its work
}

TEST_F(ContentViewTest, DropOfFoldersAndImagesImportsThemAllAtOnce) {
    const auto image = makeImage("loose.png");
    const auto folder = makeFolder("album");
    makeImage("album/inside.png");
    const auto data = fileDrag({image, folder});
    drag(QEvent::DragEnter, *data);
    // The drop is sent inside importAndWait, so the wait is already listening for importFinished
    // when the import begins.
    importAndWait([&] {
        drag(QEvent::Drop, *data);
        EXPECT_TRUE(lastAccepted);
        EXPECT_FALSE(view->isTargeted());
    });
    // The loose image and the one inside the album. The wait ends at the first importFinished, so
    // both must have come in by then.
    EXPECT_EQ(model->files().size(), 2u);
}

// A browser's image is saved into the cache folder under a safe name and imported
// from there; the address cannot steer the file out of the folder or hide it.
TEST_F(ContentViewTest, BrowserImagesAreSavedUnderSafeNames) {
    struct Row {
        const char* address;
        const char* name;
    };
    // The query is cut off and the given extension replaces the old one, so
    // "sunset.jpeg?size=large" becomes "sunset.png". Encoded slashes count as separators, which
    // leaves only "passwd.png" of the second address. A leading dot is dropped, and an address
    // with no file name gets the fallback name.
    for (const Row row : {Row{"https://example.org/photos/sunset.jpeg?size=large", "sunset.png"},
                          Row{"https://example.org/a/..%2F..%2Fetc%2Fpasswd.png", "passwd.png"},
                          Row{"https://example.org/.hidden.png", "hidden.png"},
                          Row{"https://example.org/", "Dropped Image.png"},
                          Row{"", "Dropped Image.png"}})
        EXPECT_EQ(DroppedItems::savedFileName(row.address, "png"), row.name) << row.address;
    // A name of 300 characters must be shortened to at most 204, extension included.
    EXPECT_LE(DroppedItems::savedFileName("https://example.org/" + std::string(300, 'x') + ".png", "png").size(),
              204u);

    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/photo.png"))});
    data.setData(QStringLiteral("image/png"), pngBytes());
    const auto cache = root / "cache";
    // Calling providers() already writes the file: both copies are checked on disk before anything
    // is imported. The second call finds "photo.png" taken and uses "photo 2.png".
    const auto first = DroppedItems::providers(data, cache);
    const auto second = DroppedItems::providers(data, cache);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(cache / "photo.png"));
    EXPECT_TRUE(std::filesystem::exists(cache / "photo 2.png")); // never over an earlier drop
    // Only the first drop is imported, so one file is listed although the cache holds two.
    importAndWait([&] { model->importDroppedItems(first); });
    ASSERT_EQ(model->files().size(), 1u);
    EXPECT_EQ(model->files().front().url, cache / "photo.png");
}

TEST_F(ContentViewTest, PromptShowsInAnEmptyWindowAndOpensTheImportPanel) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    StyledButton& prompt = view->imageArea().dropPrompt();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.text(), QStringLiteral("Drop Images Here"));
    EXPECT_FALSE(prompt.accessibleName().isEmpty());
    // A distance of up to 2 pixels allows for rounding when the button is centred.
    EXPECT_LE((prompt.geometry().center() - view->imageArea().contentsRect().center()).manhattanLength(), 2);
    QTest::mouseClick(&prompt, Qt::LeftButton);
    // The scripted presenter records the request and opens no dialog. Its count keeps growing, so
    // 2 further down means that the keyboard opened the panel once more.
    EXPECT_EQ(panels->requests().size(), 1u);
    prompt.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&prompt, Qt::Key_Space);
    EXPECT_EQ(panels->requests().size(), 2u);
}

TEST_F(ContentViewTest, EscapeClosesThePreviewAndOnlyThen) {
    importAndWait([&] { model->importURLs({makeImage("one.png"), makeImage("two.png")}); });
    view->show();
    // Waits until the window is active, not merely exposed, because keyboard focus and shortcuts
    // depend on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_Escape); // nothing open: nothing happens
    EXPECT_FALSE(model->comparingFile().has_value());

    // Setting the file on the model is enough to open the overlay, and it is there as soon as the
    // setter returns.
    model->setComparingFile(model->files().front());
    CompareOverlay* overlay = view->imageArea().compareOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), view->imageArea().contentsRect());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(model->comparingFile().has_value());
    // The area has let go of the overlay here, so the local pointer must not be used any more.
    EXPECT_EQ(view->imageArea().compareOverlay(), nullptr);

    model->setComparingFile(model->files().back());
    // The second way to close the preview: a click on the overlay itself.
    QTest::mouseClick(view->imageArea().compareOverlay(), Qt::LeftButton);
    EXPECT_FALSE(model->comparingFile().has_value());
}

TEST_F(ContentViewTest, ReviewFlagIsConsumedAtOnce) {
    // No event loop runs between the two lines, so the flag has to be cleared before the setter
    // returns.
    model->setShouldRequestReview(true);
    EXPECT_FALSE(model->shouldRequestReview());
}

// Each showing runs prepareWindow, which moves the legacy output folder setting away.
TEST_F(ContentViewTest, EveryShowingPreparesTheWindow) {
    // The second round, with the setting put back, proves that the work belongs to each showing
    // and not just to the first.
    for (int showing = 0; showing < 2; ++showing) {
        store().setObject(QStringLiteral("outputDirectory"), QByteArray("not a bookmark"));
        view->show();
        QTRY_VERIFY(!store().objectForKey(QStringLiteral("outputDirectory")).isValid());
        view->hide();
    }
}

TEST(DottedLine, PathComesDownTheLeadingEdgeAndRunsAlongTheMiddle) {
    const QRectF rect(10, 100, 300, 3);
    // The middle is 100 + 3 / 2 = 101.5 and the start is 100 - 56 = 44. The bend measures 32 each
    // way, so it runs from y = 69.5 on the edge to x = 10 + 32 = 42, and the line ends at 10 + 300
    // = 310.
    const QPainterPath line = DottedLine::centreLine(rect);
    ASSERT_EQ(line.elementCount(), 7); // move, line, quad (as a cubic: 3), move, line
    EXPECT_EQ(QPointF(line.elementAt(0)), QPointF(10, 44));        // 56 above the top
    EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(10, 101.5 - 32)); // bend starts
    EXPECT_EQ(QPointF(line.elementAt(4)), QPointF(42, 101.5));      // bend ends
    EXPECT_TRUE(line.elementAt(5).isMoveTo());
    EXPECT_EQ(QPointF(line.elementAt(5)), QPointF(42, 101.5));
    EXPECT_EQ(QPointF(line.elementAt(6)), QPointF(310, 101.5));
    // The quadratic's control point is the corner (10, midY): the curve passes
    // through its midpoint (quarter of the way in from the corner each way).
    EXPECT_LT((line.pointAtPercent(0.5 * (56 - 30.5 + 0) / line.length()) - QPointF(10, 70)).manhattanLength(), 30);

    // Dashes of 6 drawn, 6 left out, shifted by the phase.
    DottedLine dotted;
    const QPainterPath still = dotted.path(rect);
    // The points lie 6 apart, half of the 12 that a dash and its gap take up, so exactly one of
    // them is on a dash.
    EXPECT_TRUE(still.contains(QPointF(100, 101.5)) != still.contains(QPointF(106, 101.5)));
    // Half a period of shift swaps dashes and gaps, so the same point must change sides.
    dotted.phase = -6;
    const QPainterPath moved = dotted.path(rect);
    EXPECT_NE(still.contains(QPointF(100, 101.5)), moved.contains(QPointF(100, 101.5)));
}

// Marching starts and stops at once with isConverting; each change makes a fresh
// line, so quick toggles leave no repeating animation behind.
TEST_F(ContentViewTest, ProgressLineMarchesExactlyWhileConverting) {
    view->show();
    ContentView::LineWrapper& line = view->progressLine();
    EXPECT_FALSE(line.isMarching());
    EXPECT_EQ(line.phase(), 0.0);
    // The widget must be more than 56 high, to hold the part of the line that comes down from
    // above.
    EXPECT_LT(line.geometry().top(), line.geometry().bottom() - 56);

    model->progress().setIsConverting(true);
    EXPECT_TRUE(line.isMarching());
    QTRY_VERIFY(line.phase() < 0.0);
    // One dash and one gap make 12, so the pattern looks the same at 0 and at -12 and the
    // animation can repeat without a jump.
    EXPECT_GE(line.phase(), -12.0);

    model->progress().setIsConverting(false);
    EXPECT_FALSE(line.isMarching());
    EXPECT_EQ(line.phase(), 0.0);
    for (int i = 0; i < 5; ++i) {
        model->progress().setIsConverting(true);
        model->progress().setIsConverting(false);
    }
    // Gives a leftover animation time to move the phase, and lets pending deletions happen before
    // the children are counted.
    QTest::qWait(60);
    EXPECT_FALSE(line.isMarching());
    EXPECT_EQ(line.phase(), 0.0);
    EXPECT_EQ(line.findChildren<QAbstractAnimation*>().size(), 0);
}

TEST_F(ContentViewTest, StatusTextFollowsTheProgressText) {
    view->show();
    EXPECT_TRUE(view->statusText().text().isEmpty());
    model->progress().setNumberOfFilesToImport(10);
    model->progress().setNumberOfFilesImported(3);
    model->progress().setIsImporting(true);
    // Compared with the model's own text, so the test does not depend on wording or language. The
    // check after it rules out that both are merely empty.
    EXPECT_EQ(view->statusText().text(), model->progress().statusText());
    EXPECT_FALSE(view->statusText().text().isEmpty());
    EXPECT_EQ(view->statusText().geometry().top(), 0);
    EXPECT_EQ(view->statusText().height(), 32);
}

TEST(LightspeedView, ShaderTimeFallsFromZeroAndArgumentsCoverTheView) {
    const QDateTime created = QDateTime::currentDateTime();
    // Both times are passed in, so the result does not depend on the real clock. It is the elapsed
    // time in seconds, negated: 1000 ms gives -1.
    EXPECT_FLOAT_EQ(Lightspeed::shaderTime(created, created), 0.0f);
    EXPECT_FLOAT_EQ(Lightspeed::shaderTime(created, created.addMSecs(1000)), -1.0f);
    EXPECT_FLOAT_EQ(Lightspeed::shaderTime(created, created.addSecs(10)), -10.0f);

    Lightspeed effect(150, 80, 45, created);
    effect.resize(640, 400);
    // Two seconds after creation, so t is -2. The constructor's 150, 80 and 45 come back as rays,
    // fx and fy, and the size is the widget's own.
    const Lightspeed::Arguments a = effect.arguments(created.addSecs(2));
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.width, 640.0f);
    EXPECT_EQ(a.height, 400.0f);
    EXPECT_FLOAT_EQ(a.t, -2.0f);
    EXPECT_EQ(a.rays, 150.0f);
    EXPECT_EQ(a.fx, 80.0f);
    EXPECT_EQ(a.fy, 45.0f);
    // Frames are rendered smaller than the widget, with both sides divided by `reduction`.
    EXPECT_EQ(effect.renderFrameNow(created.addSecs(1)).size(), QSize(640 / Lightspeed::reduction, 400 / Lightspeed::reduction));

    effect.show();
    EXPECT_TRUE(effect.isRunning());
    QTRY_VERIFY(effect.framesDrawn() > 2);
    effect.hide();
    EXPECT_FALSE(effect.isRunning());
    const int frames = effect.framesDrawn();
    QTest::qWait(100);
    // One more frame is allowed, in case it was already under way when the widget was hidden.
    EXPECT_LE(effect.framesDrawn(), frames + 1);
}
