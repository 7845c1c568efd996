// The compare view: fitted sizes, the mask, zoom and pan arithmetic, the divider's drag
// rule, keys, pinch, labels and badge, and the preview loads with their failures,
// driven through real events and read from the state and the painted pixels.
#include "EventLoop.h"
#include "ModelTest.h"
#include "support/RowName.h"

#include "Marrowvane/main-window/compare/CompareDivider.h"
#include "Marrowvane/main-window/compare/CompareLabel.h"
#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/main-window/compare/ZoomBadge.h"
#include "Marrowvane/model/PreviewService.h"
#include "platform/appkit/ByteCountFormatter.h"
#include "platform/appkit/HapticFeedbackPerformer.h"

#include <QBuffer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <fstream>
#include <mutex>

namespace {

// Counts the taps instead of performing them, so a test can check how many a gesture gave.
class HapticCounter : public appkit::HapticFeedbackPerformer {
public:
    void perform(appkit::HapticFeedbackPattern, appkit::HapticPerformanceTime) override { ++count; }
    int count = 0;
};

// PNG is lossless and the image has no alpha, so a decoded pixel can be compared with the colour
// exactly.
QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The position is in the widget's own coordinates and may lie outside it. The buttons argument
// says what is held after the event: the left button for a press or a drag, none for a release or
// a hover. The event is handled before this returns.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A press at `from`, moves in steps to `to`, and a release there.
void drag(QWidget& widget, QPointF from, QPointF to, int steps = 8) {
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The cast keeps the division from truncating to 0. The last step lands on the end point
    // itself; with 8 steps over 100 points each move covers 12.5.
    for (int i = 1; i <= steps; ++i)
        sendMouse(widget, QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A drag of the divider's handle to `to` (in the view's coordinates). Each move is given
// in the divider's coordinates at that moment, as the platform would give them to the
// widget that holds the press while it moves.
void dragDivider(CompareView& view, std::vector<QPointF> path, bool release = true) {
    // The view hands out its divider as const, while sending events needs a mutable widget.
    auto& divider = const_cast<CompareDivider&>(view.divider());
    sendMouse(divider, QEvent::MouseButtonPress, divider.handleRect().center(), Qt::LeftButton);
    for (QPointF point : path)
        sendMouse(divider, QEvent::MouseMove, divider.mapFromParent(point), Qt::LeftButton);
    // Without the release the press stays held, and the test can go on sending moves to the same
    // drag.
    if (release)
        sendMouse(divider, QEvent::MouseButtonRelease, divider.mapFromParent(path.back()), Qt::NoButton);
}

// No button is held, which makes the move a hover. Qt delivers such a move only to a widget with
// mouse tracking on.
void hover(QWidget& widget, QPointF position) { sendMouse(widget, QEvent::MouseMove, position, Qt::NoButton); }

// Each change is an increment relative to the zoom at the start of the pinch, and the increments
// add up: -0.25 twice makes a factor of 0.5. The begin and end events frame one pinch, so two
// calls are two pinches, the second starting from the zoom the first one left.
void pinch(QWidget& widget, const std::vector<double>& changes) {
    const QPointF centre = QRectF(widget.rect()).center();
    auto send = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                                  widget.mapToGlobal(centre), value, QPointF(), 1);
        QApplication::sendEvent(&widget, &event);
    };
    send(Qt::BeginNativeGesture, 0);
    for (double change : changes)
        send(Qt::ZoomNativeGesture, change);
    send(Qt::EndNativeGesture, 0);
}

} // namespace

class CompareViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Fixed settings for every test: the labels and the predicted size depend on the file type
        // and the resize mode.
        model->setFileType(uti::UTType::png());
        model->setResizeMode(ResizeMode::original);
    }
    void TearDown() override {
        // The view was built on the model, so it goes first, while the model is still there.
        view.reset();
        // Makers held by a test finish before the test's state goes.
        PreviewService::waitForDone();
        ModelTest::TearDown();
    }

    // A view of an image of `imageSize` in an area of `areaSize`, shown, with previews
    // from `maker` (a solid blue PNG of the same size unless given).
    CompareView& makeView(QSize imageSize, QSize areaSize, PreviewService::PreviewMaker maker = {},
                          const std::string& name = "photo.png") {
        const std::filesystem::path path = makeImage(name, imageSize.width(), imageSize.height());
        // Replaces the view of an earlier call, so a reference returned by that call is dead from
        // here on.
        view = std::make_unique<CompareView>(ImageFile(path), *model, HapticFeedbackManager(haptics));
        model->previews().setPreviewMaker(maker ? maker : solidPreview(Qt::blue));
        view->resize(areaSize);
        QSignalSpy loaded(view.get(), &CompareView::previewLoaded);
        view->show();
        // Waiting runs the event loop, through which the results arrive. A failure is only
        // recorded and the view is still returned, because the ASSERT macros cannot be used in a
        // function that returns a value.
        if (!loaded.wait(20000))
            ADD_FAILURE() << "no preview arrived";
        // The original loads separately from the preview; tests start with both in place.
        if (!runEventLoopUntil([&] { return !view->isLoadingOriginal(); }))
            ADD_FAILURE() << "no original arrived";
        return *view;
    }

    // The maker outlives this call and may run on a pool thread, so it takes the colour by value.
    // It ignores the configuration: the result has the file's own dimensions whatever the resize
    // settings say.
    static PreviewService::PreviewMaker solidPreview(QColor color) {
        return [color](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration&) {
            const QSize size(int(file.dimensions.width), int(file.dimensions.height));
            QByteArray data = pngBytes(size, color);
            return ImageFile::Preview(file, data, data.size(), file.dimensions, type);
        };
    }

    // Lets running animations end before pixels or geometry are read. The assertion leaves only
    // this helper on a timeout; the calling test goes on.
    void settle() {
        ASSERT_TRUE(runEventLoopUntil([&] { return !view->isAnimating(); }));
    }

    // Paints the whole view anew on each call. The coordinates are image pixels, which equal the
    // view's points at a device pixel ratio of 1.
    QColor pixel(int x, int y) { return view->grab().toImage().pixelColor(x, y); }

    HapticCounter haptics;
    std::unique_ptr<CompareView> view;
};

// --- Geometry ---------------------------------------------------------------------------

struct FitCase {
    const char* name;
    QSizeF image, area, fitted;
};

class CompareViewFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CompareViewFitTest, FittedSize) {
    const FitCase& row = GetParam();
    EXPECT_EQ(CompareView::fittedImageSize(row.image, row.area), row.fitted);
}

// An image larger than the area both ways takes the larger of the two ratios and overflows: 4000 x
// 3000 in 800 x 400 has 0.2 and 0.133, giving 800 x 600. Otherwise it takes the smaller ratio, but
// never more than 1: 1000 x 300 in 800 x 600 shrinks by 0.8 to 800 x 240, and 200 x 100 stays.
// Equal counts as not larger. An empty image or area gives an empty size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareViewFitTest,
    ::testing::Values(FitCase{"larger both ways covers", {4000, 3000}, {800, 400}, {800, 600}},
                      FitCase{"wide larger both ways covers", {4000, 1000}, {800, 400}, {1600, 400}},
                      FitCase{"larger one way fits", {1000, 300}, {800, 600}, {800, 240}},
                      FitCase{"equal height fits", {400, 600}, {800, 600}, {400, 600}},
                      FitCase{"smaller stays its size", {200, 100}, {800, 600}, {200, 100}},
                      FitCase{"area not laid out", {4000, 3000}, {0, 0}, {0, 0}},
                      FitCase{"no image", {0, 0}, {800, 600}, {0, 0}}),
    [](const auto& info) { return rowName(info); });

TEST_F(CompareViewTest, MaskFollowsDividerAcrossTheImage) {
    CompareView& v = makeView({400, 300}, {800, 600}); // shown at 400 x 300, from x 200 to 600
    // The mask is the distance from the divider to the image's right edge at x 600: 0 with the
    // divider at 600, limited to 0 at 700, and 500 at 100. The first point of each path takes the
    // drag past its 10 point threshold, the second sets the position.
    dragDivider(v, {{500, 300}, {600, 300}});
    EXPECT_DOUBLE_EQ(v.maskWidth(), 0) << "divider at the right edge hides the converted layer";
    dragDivider(v, {{650, 300}, {700, 300}});
    EXPECT_DOUBLE_EQ(v.maskWidth(), 0) << "never negative";
    dragDivider(v, {{500, 300}, {100, 300}});
    EXPECT_DOUBLE_EQ(v.maskWidth(), 500) << "left of the image the whole layer shows";
}

TEST_F(CompareViewTest, OriginalLeftOfDividerConvertedRightOfIt) {
    const std::filesystem::path path = makeImage("red.png", 400, 300);
    {
        QImage red(400, 300, QImage::Format_RGB32);
        red.fill(Qt::red);
        // Overwrites the file made above with a plain red one, so that original and preview can be
        // told apart by colour. This is why the test builds its view itself and does not use
        // makeView.
        red.save(QString::fromStdString(path.string()), "PNG");
    }
    view = std::make_unique<CompareView>(ImageFile(path), *model);
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    view->resize(400, 300);
    QSignalSpy loaded(view.get(), &CompareView::previewLoaded);
    view->show();
    ASSERT_TRUE(loaded.wait(20000));
    settle();
    // The divider rests in the middle at x 200; the two samples lie 100 to either side of it.
    EXPECT_EQ(pixel(100, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(300, 150), QColor(Qt::blue));
    EXPECT_NE(pixel(0, 0), QColor(Qt::red)) << "the corners are rounded off";

    // Zoomed about the right half, the same split holds wherever the image has moved.
    view->setScale(3, QPointF(300, 150));
    view->clampOffset();
    settle();
    // The zoom moves the image, not the divider, so x 150 and x 250 are still on opposite sides of
    // x 200.
    EXPECT_EQ(pixel(150, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(250, 150), QColor(Qt::blue));
}

// --- Zoom and pan ------------------------------------------------------------------------

TEST_F(CompareViewTest, ZoomAboutAPointKeepsThatPointStill) {
    CompareView& v = makeView({800, 600}, {800, 600});
    ASSERT_EQ(v.fittedImageSize(), QSizeF(800, 600));
    v.setScale(2, QPointF(600, 300));
    // The point is 200 right of the centre. Doubling the scale would push it to 400, so the image
    // moves 200 to the left to hold it in place.
    EXPECT_EQ(v.offset(), QPointF(-200, 0));
    v.clampOffset();
    EXPECT_EQ(v.offset(), QPointF(-200, 0)) << "within +-400 x +-300 at zoom 2";
    // Limiting the offset also stores it as the start of the next pan. The limit is half of what
    // overflows: (1600 - 800) / 2 = 400 across and (1200 - 600) / 2 = 300 down.
    EXPECT_EQ(v.lastOffset(), QPointF(-200, 0));
    EXPECT_DOUBLE_EQ(v.lastScale(), 1) << "setScale leaves the gesture anchor";

    v.resetZoom();
    v.setScale(2, QPointF(400, 300));
    EXPECT_EQ(v.offset(), QPointF(0, 0)) << "about the centre";
    // Without a point there is nothing to hold still; the scale is limited to 10 in either case.
    v.setScale(25, std::nullopt);
    EXPECT_DOUBLE_EQ(v.scale(), 10);
    v.setScale(10, QPointF(0, 0));
    EXPECT_EQ(v.offset(), QPointF(0, 0)) << "an unchanged scale moves nothing";
}

TEST_F(CompareViewTest, ZoomingOutKeepsOffsetOnlyWhereTheImageCoversTheArea) {
    // 1600 x 600 in 800 x 400 covers at 1067 x 400: it can sit off-centre at zoom 1.
    CompareView& covering = makeView({1600, 600}, {800, 400});
    covering.setScale(3, QPointF(100, 200));
    covering.clampOffset();
    covering.setScale(1, QPointF(100, 200));
    covering.clampOffset();
    EXPECT_NE(covering.offset().x(), 0);
    // The fitted image is about 1067 wide, which leaves some 133 points of room on either side of
    // the centre.
    EXPECT_LE(std::abs(covering.offset().x()), (covering.fittedImageSize().width() - 800) / 2);

    // This call destroys the first view, so covering must not be used below. The new image is
    // smaller than its area at zoom 1, has no room to move and has to return to the centre.
    CompareView& fitting = makeView({400, 300}, {800, 600}, {}, "small.png");
    fitting.setScale(3, QPointF(100, 200));
    fitting.clampOffset();
    fitting.setScale(1, QPointF(100, 200));
    fitting.clampOffset();
    EXPECT_EQ(fitting.offset(), QPointF(0, 0));
}

TEST_F(CompareViewTest, ScrollZoomsAboutThePointerOnlyWhileItHovers) {
    CompareView& v = makeView({800, 600}, {800, 600});
    EXPECT_FALSE(v.handleScrollZoom(10)) << "no pointer over the area";
    EXPECT_DOUBLE_EQ(v.scale(), 1);

    // The hover tells the view where the pointer is, and the zoom needs that point.
    hover(v, {400, 300});
    EXPECT_TRUE(v.handleScrollZoom(10));
    // A scroll of 10 adds 0.1 to the zoom. The new value is also stored as the anchor, so a pinch
    // that follows starts from it.
    EXPECT_DOUBLE_EQ(v.scale(), 1.1);
    EXPECT_DOUBLE_EQ(v.lastScale(), 1.1);
    v.resetZoom();
    EXPECT_TRUE(v.handleScrollZoom(-10)) << "withheld even when the zoom cannot go lower";
    EXPECT_DOUBLE_EQ(v.scale(), 1);

    // Leaving clears the stored pointer position, after which the view declines the scroll again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&v, &leave);
    EXPECT_FALSE(v.handleScrollZoom(10));

    // Over the divider the pointer is still over the area.
    auto& divider = const_cast<CompareDivider&>(v.divider());
    // The divider is a child on top of the view and gets the move itself; the view must still
    // learn of it, in its own coordinates.
    hover(divider, divider.handleRect().center());
    ASSERT_TRUE(v.hoverLocation().has_value());
    EXPECT_EQ(*v.hoverLocation(), divider.mapToParent(divider.handleRect().center()));
}

TEST_F(CompareViewTest, WheelZoomsOverTheViewAndScrollsTheGridBesideIt) {
    QWidget window;
    window.resize(400, 600);
    auto* grid = new QScrollArea(&window);
    auto* tiles = new QWidget;
    tiles->setMinimumSize(300, 3000);
    // Wheel events sent by a test are not passed on to parents; let them reach the viewport.
    tiles->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->setWidget(tiles);
    grid->setGeometry(0, 0, 400, 600);
    const std::filesystem::path path = makeImage("photo.png", 400, 300);
    // Created after the grid, so it lies on top of the grid's upper half. The local window owns it
    // and destroys it at the end of the test, before TearDown.
    auto* v = new CompareView(ImageFile(path), *model, HapticFeedbackManager(), &window);
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    v->setGeometry(0, 0, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Sent to the native window and not to a widget, so Qt picks the receiver from the position,
    // as for a real wheel. An angle delta of 120 is one notch of a usual mouse wheel.
    auto wheel = [&](QPoint at) {
        QWheelEvent event(at, window.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.windowHandle(), &event);
    };

    hover(*v, {200, 150});
    wheel({200, 150});
    EXPECT_DOUBLE_EQ(v->scale(), 1.1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(v, &leave);
    // At y 450 the pointer is below the view, which ends at 300, and over the grid alone.
    wheel({200, 450});
    EXPECT_DOUBLE_EQ(v->scale(), 1.1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0) << "wheel up at the top";
    // Wheel up cannot move a grid that is already at its top, so only a notch down shows that the
    // grid does get the event.
    QWheelEvent down(QPointF(200, 450), window.mapToGlobal(QPointF(200, 450)), {}, {0, -120}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.windowHandle(), &down);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "the grid scrolls";
}

TEST_F(CompareViewTest, ZoomKeys) {
    CompareView& v = makeView({800, 600}, {800, 600});
    ASSERT_TRUE(v.hasFocus()) << "the view takes focus when shown";
    // Each press adds 0.5, so 18 presses lead from 1 to 10 and the last two must change nothing.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&v, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(v.scale(), 10);
    EXPECT_EQ(v.zoomBadge().text(), QStringLiteral("10.0x"));
    EXPECT_TRUE(v.zoomBadge().isPresent());
    QTest::keyClick(&v, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(v.scale(), 9.5);
    // The equals key zooms in just as plus does, so no Shift is needed where both share a key.
    QTest::keyClick(&v, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(v.scale(), 10);
    QTest::keyClick(&v, Qt::Key_0);
    EXPECT_DOUBLE_EQ(v.scale(), 1);
    EXPECT_FALSE(v.zoomBadge().isPresent()) << "no badge at exactly 1";

    // At the lower limit of 1 the key leaves both the scale and the offset alone.
    QTest::keyClick(&v, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(v.scale(), 1);
    EXPECT_EQ(v.lastOffset(), QPointF(0, 0));
}

TEST_F(CompareViewTest, KeysDoNothingWhileAnotherControlHasFocus) {
    QWidget window;
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    const std::filesystem::path path = makeImage("photo.png", 80, 60);
    auto* v = new CompareView(ImageFile(path), *model, HapticFeedbackManager(), &window);
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    v->resize(200, 150);
    window.show();
    // The view takes focus when it is shown, so the other widget can only claim it afterwards. An
    // unhandled key then goes on to the parent window, not to a sibling.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(v->scale(), 1);
}

TEST_F(CompareViewTest, ArrowKeysStepThroughTheFilesAfterTheHandlerReturns) {
    importURLsAndWait({makeImage("a.png", 40, 30), makeImage("b.png", 40, 30), makeImage("c.png", 40, 30)});
    const std::vector<ImageFile> files = model->files();
    view = std::make_unique<CompareView>(files[0], *model);
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    view->resize(200, 150);
    view->show();
    // Left on the first of three files asks for the last one. The model changes only once the
    // event loop runs, so the test first checks that nothing has happened yet.
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_FALSE(model->comparingFile().has_value()) << "not changed inside the key handler";
    ASSERT_TRUE(runEventLoopUntil([&] { return model->comparingFile().has_value(); }));
    EXPECT_EQ(*model->comparingFile(), files[2]) << "wraps from the first to the last";
    // No overlay passes the model's choice on to the view here, so the test does it by hand before
    // stepping right from the last file to the first.
    view->setFile(files[2]);
    QTest::keyClick(view.get(), Qt::Key_Right);
    ASSERT_TRUE(runEventLoopUntil([&] { return model->comparingFile() == files[0]; }));
}

TEST_F(CompareViewTest, PinchScalesFromTheZoomAtItsStart) {
    CompareView& v = makeView({800, 600}, {800, 600});
    hover(v, {400, 300});
    pinch(v, {2.0}); // 1 x 3
    EXPECT_DOUBLE_EQ(v.scale(), 3);
    EXPECT_DOUBLE_EQ(v.lastScale(), 3);
    // The changes are summed before they multiply: 3 x (1 - 0.5) = 1.5. Multiplying one by one
    // would give 3 x 0.75 x 0.75 = 1.6875.
    pinch(v, {-0.25, -0.25});
    EXPECT_DOUBLE_EQ(v.scale(), 1.5) << "3 x 0.5";
    pinch(v, {4.0});
    EXPECT_DOUBLE_EQ(v.scale(), 7.5);
    // 7.5 x 5 would be 37.5, far beyond the limit.
    pinch(v, {4.0});
    EXPECT_DOUBLE_EQ(v.scale(), 10) << "clamped";
    pinch(v, {0.005});
    EXPECT_DOUBLE_EQ(v.scale(), 10) << "below 1 % a pinch has not begun";
}

TEST_F(CompareViewTest, PanMovesOnlyWhileZoomedAndEndsInsideTheBounds) {
    CompareView& v = makeView({800, 600}, {800, 600});
    drag(v, {400, 300}, {500, 350});
    EXPECT_EQ(v.offset(), QPointF(0, 0)) << "no pan at zoom 1";

    v.setScale(2, std::nullopt);
    v.clampOffset();
    sendMouse(v, QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton);
    sendMouse(v, QEvent::MouseMove, {405, 300}, Qt::LeftButton);
    EXPECT_EQ(v.offset(), QPointF(0, 0)) << "less than 10 points is no pan yet";
    // The offset is the whole way from the press at (400, 300), including the first 5 points that
    // did not yet count as a pan.
    sendMouse(v, QEvent::MouseMove, {700, 100}, Qt::LeftButton);
    EXPECT_EQ(v.offset(), QPointF(300, -200)) << "unlimited while the pan runs";
    sendMouse(v, QEvent::MouseMove, {1000, 300}, Qt::LeftButton);
    // The way from the press is now (600, 0). At zoom 2 the limit is 400 across, and the release
    // brings the offset back to it and stores it for the next pan.
    sendMouse(v, QEvent::MouseButtonRelease, {1000, 300}, Qt::NoButton);
    EXPECT_EQ(v.offset(), QPointF(400, 0)) << "limited at the end";
    EXPECT_EQ(v.lastOffset(), QPointF(400, 0));

    QTest::mouseDClick(&v, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_DOUBLE_EQ(v.scale(), 1);
    EXPECT_EQ(v.offset(), QPointF(0, 0));
}

TEST_F(CompareViewTest, ClickThatNoGestureTakesAsksToClose) {
    CompareView& v = makeView({400, 300}, {800, 600});
    QSignalSpy dismiss(&v, &CompareView::dismissRequested);
    // The image covers x 200 to 600 and y 150 to 450, so this point is outside it.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(dismiss.count(), 1) << "beside the image";
    drag(v, {300, 300}, {400, 300});
    EXPECT_EQ(dismiss.count(), 1) << "a pan is no click";
    QTest::mouseClick(const_cast<CompareDivider*>(&v.divider()), Qt::LeftButton, {},
                      v.divider().handleRect().center().toPoint());
    EXPECT_EQ(dismiss.count(), 1) << "a press on the divider is the divider's";

    v.setScale(2, std::nullopt);
    QTest::mouseDClick(&v, Qt::LeftButton, {}, QPoint(400, 300));
    // A close that was put off to wait for a possible second click would come within this time.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(dismiss.count(), 1) << "a double click on the image resets instead";
    EXPECT_DOUBLE_EQ(v.scale(), 1);
}

// --- Divider ---------------------------------------------------------------------------------

TEST_F(CompareViewTest, DividerFollowsThePointerOnceDraggedTenPoints) {
    CompareView& v = makeView({800, 600}, {800, 600});
    auto& divider = const_cast<CompareDivider&>(v.divider());
    const QPointF handle = divider.mapToParent(divider.handleRect().center()); // (400, 300)
    // Six points lie between the two thresholds: more than the 4 that end the long press, fewer
    // than the 10 that start a drag. The button stays down for the moves below.
    dragDivider(v, {handle + QPointF(-6, 0)}, false);
    EXPECT_FALSE(v.isDetectingLongPress()) << "moved beyond 4 points";
    EXPECT_DOUBLE_EQ(v.positionX(), 0.5) << "not yet 10 points";
    EXPECT_FALSE(v.isDragging());

    sendMouse(divider, QEvent::MouseMove, divider.mapFromParent(QPointF(300, 280)), Qt::LeftButton);
    EXPECT_TRUE(v.isDragging());
    EXPECT_DOUBLE_EQ(v.positionX(), 300.0 / 800) << "under the pointer, not moved by the translation";
    EXPECT_EQ(haptics.count, 0);

    // Past the left edge: held 2 points in, one tap on arrival, none while beyond.
    for (double x : {-50.0, -300.0, -600.0})
        sendMouse(divider, QEvent::MouseMove, divider.mapFromParent(QPointF(x, 300)), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.positionX(), 2.0 / 800);
    EXPECT_EQ(haptics.count, 1);
    // Crossing to the other edge in one move is a new arrival and gives a second tap. The position
    // stops 2 points short of this edge as well, at 798.
    sendMouse(divider, QEvent::MouseMove, divider.mapFromParent(QPointF(900, 300)), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.positionX(), 798.0 / 800);
    EXPECT_EQ(haptics.count, 2);
    sendMouse(divider, QEvent::MouseButtonRelease, divider.mapFromParent(QPointF(900, 300)), Qt::NoButton);
    EXPECT_FALSE(v.isDragging());
    EXPECT_NEAR(v.divider().geometry().center().x(), 798, 1);

    // Only the fraction is kept, so in half the width the divider moves from 798 to 399. The
    // tolerance of 1 allows for whole-number widget geometry.
    v.resize(400, 300);
    EXPECT_DOUBLE_EQ(v.positionX(), 798.0 / 800) << "a resize keeps the fraction";
    EXPECT_NEAR(v.divider().geometry().center().x(), 399, 1);
    EXPECT_NEAR(v.divider().geometry().center().y(), 150, 1);
}

TEST_F(CompareViewTest, PressOnTheDividerShowsTheHeldLook) {
    CompareView& v = makeView({800, 600}, {800, 600});
    auto& divider = const_cast<CompareDivider&>(v.divider());
    const QPointF handle = divider.handleRect().center();
    // Taken before the press, to compare with both the held look and the look after the release.
    const QImage resting = divider.grab().toImage();
    sendMouse(divider, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    EXPECT_TRUE(v.isDetectingLongPress());
    EXPECT_NE(divider.grab().toImage(), resting) << "the handle shrinks while held";
    sendMouse(divider, QEvent::MouseButtonRelease, handle, Qt::NoButton);
    EXPECT_FALSE(v.isDetectingLongPress());
    EXPECT_EQ(divider.grab().toImage(), resting);
    EXPECT_DOUBLE_EQ(v.positionX(), 0.5);
}

TEST_F(CompareViewTest, DividerMovesFromTheKeyboard) {
    CompareView& v = makeView({800, 600}, {800, 600});
    auto& divider = const_cast<CompareDivider&>(v.divider());
    divider.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&divider, Qt::Key_Left);
    // One key press moves the divider by 0.05 of the width. End goes to the same limit as a drag,
    // 2 points from the edge.
    EXPECT_DOUBLE_EQ(v.positionX(), 0.45);
    QTest::keyClick(&divider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(v.positionX(), 798.0 / 800);
    EXPECT_FALSE(divider.accessibleName().isEmpty());
}

// --- Labels and badge ---------------------------------------------------------------------------

TEST(CompareViewTexts, BadgeAndPixelSizeInTheLocale) {
    // The locale is given explicitly, so the expected texts do not depend on the machine. The
    // scale always has one decimal, so 1.04 shows as 1.0; pixel sizes are rounded to whole numbers
    // and grouped.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ZoomBadge::scaleText(1.5, english), QStringLiteral("1.5x"));
    EXPECT_EQ(ZoomBadge::scaleText(1.04, english), QStringLiteral("1.0x"));
    EXPECT_EQ(ZoomBadge::scaleText(10, english), QStringLiteral("10.0x"));
    EXPECT_EQ(ZoomBadge::scaleText(1.5, QLocale(QLocale::German)), QStringLiteral("1,5x"));
    EXPECT_EQ(CompareLabel::pixelSizeText({4032, 3024}, english), QStringLiteral("4,032 x 3,024"));
    EXPECT_EQ(CompareLabel::pixelSizeText({1024, 767.5}, english), QStringLiteral("1,024 x 768"));
}

TEST_F(CompareViewTest, LabelsNameBothSidesWithTheOutputExtension) {
    model->setFileType(uti::UTType::heic());
    // The preview data is PNG throughout, so the extension after conversion must come from the
    // model's file type. The name before conversion keeps its own upper-case extension.
    CompareView& v = makeView({80, 60}, {400, 300}, solidPreview(Qt::blue), "photo.JPG");
    EXPECT_EQ(v.beforeLabel().titleLine(), QStringLiteral("Before: photo.JPG"));
    EXPECT_EQ(v.afterLabel().titleLine(), QStringLiteral("After: photo.heic"));
    EXPECT_EQ(v.beforeLabel().pixelSizeLine(), QStringLiteral("80 x 60"));
    const QString previewBytes = v.afterLabel().byteCountLine();
    EXPECT_NE(previewBytes, QStringLiteral("Zero bytes"));

    // The predicted size follows the settings at once; the byte count only with the
    // new preview.
    model->setResizeMode(ResizeMode::maxWidth);
    model->setMaxSize(PixelSize::custom());
    // A width of 40 halves the 80 x 60 image to 40 x 30. No event loop runs before the checks, so
    // a new preview cannot have arrived and the old byte count has to stand.
    model->setCustomMaxSize(40);
    EXPECT_EQ(v.afterLabel().pixelSizeLine(), QStringLiteral("40 x 30"));
    EXPECT_EQ(v.afterLabel().byteCountLine(), previewBytes);

    model->setFileType(uti::UTType::png());
    EXPECT_EQ(v.afterLabel().titleLine(), QStringLiteral("After: photo.png"));
}

// --- Preview loads ---------------------------------------------------------------------------

TEST_F(CompareViewTest, RealPreviewShowsItsBytes) {
    model->setFileType(uti::UTType::jpeg());
    // The one test here whose maker runs the real conversion, so the byte count shown belongs to
    // real output.
    CompareView& v = makeView({64, 48}, {400, 300}, [](const ImageFile& file, const uti::UTType& type,
                                                       const ImageConverter::Configuration& configuration) {
        return ImageFile::Preview(file, type, configuration);
    });
    ASSERT_TRUE(v.preview().has_value());
    EXPECT_TRUE(v.showsConvertedLayer());
    EXPECT_EQ(v.afterLabel().byteCountLine(), appkit::ByteCountFormatter::fileString(v.preview()->size));
}

TEST_F(CompareViewTest, FailedConversionHidesTheLayerAndCountsZero) {
    CompareView& v = makeView({80, 60}, {400, 300}, solidPreview(Qt::blue));
    ASSERT_TRUE(v.showsConvertedLayer());
    model->previews().setPreviewMaker([](const ImageFile&, const uti::UTType&, const ImageConverter::Configuration&)
                          -> ImageFile::Preview { throw std::runtime_error("cannot convert"); });
    // Created after the first preview has arrived, so it reports only the load that the change of
    // quality starts.
    QSignalSpy loaded(&v, &CompareView::previewLoaded);
    model->setQuality(0.3);
    // A failed conversion is reported by the same signal as a successful one; the missing preview
    // is what tells them apart.
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_FALSE(v.preview().has_value());
    EXPECT_FALSE(v.showsConvertedLayer());
    EXPECT_EQ(v.afterLabel().byteCountLine(), QStringLiteral("Zero bytes"));
}

TEST_F(CompareViewTest, UndecodablePreviewBytesHideTheLayerButKeepTheirCount) {
    CompareView& v = makeView({80, 60}, {400, 300},
                              [](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration&) {
                                  // These bytes are no image. The preview therefore exists and has
                                  // a size, but gives nothing to paint, which differs from a
                                  // conversion that failed and left no preview.
                                  return ImageFile::Preview(file, QByteArray(1234, 'x'), 1234, {}, type);
                              });
    ASSERT_TRUE(v.preview().has_value());
    EXPECT_FALSE(v.hasPreviewImage());
    EXPECT_FALSE(v.showsConvertedLayer());
    EXPECT_EQ(v.afterLabel().byteCountLine(), appkit::ByteCountFormatter::fileString(1234));
}

// The original decodes on a pool thread: the first frame shows the tile's thumbnail
// stretched where the original will be, with the file's own geometry; the original
// then arrives at no more pixels than the screen shows at the deepest zoom.
TEST_F(CompareViewTest, TheThumbnailStandsInUntilTheOriginalArrivesAtMostAsLargeAsTheDeepestZoomShows) {
    const std::filesystem::path path = makeImage("long.png", 16000, 500);
    QImage thumbnail(960, 30, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    std::vector<std::filesystem::path> asked;
    view = std::make_unique<CompareView>(ImageFile(path), *model, HapticFeedbackManager(), nullptr,
                                         [&](const std::filesystem::path& url) {
                                             asked.push_back(url);
                                             return thumbnail;
                                         });
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    view->resize(800, 600);
    view->show();
    // Nothing has come back from the pool yet: this is the first frame.
    ASSERT_TRUE(view->isLoadingOriginal());
    EXPECT_EQ(asked, std::vector<std::filesystem::path>{path});
    // 16000 wide shrinks by 20 to 800, and 500 high to 25. The strip lies around the middle, so a
    // sample at y 300 hits it.
    EXPECT_EQ(view->fittedImageSize(), QSizeF(800, 25)) << "the file's own size fits from the first frame";
    EXPECT_EQ(pixel(100, 300), QColor(Qt::red));
    // Zooming must work before the original is there.
    QTest::keyClick(view.get(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view->scale(), 1.5);

    ASSERT_TRUE(runEventLoopUntil([&] { return !view->isLoadingOriginal(); }));
    EXPECT_TRUE(view->hasOriginalImage());
    const QSize decoded = view->decodedOriginalSize();
    EXPECT_LE(std::max(decoded.width(), decoded.height()), view->originalDecodeEdge());
    EXPECT_LT(decoded.width(), 16000) << "decoded whole although the screen never shows that much";
    EXPECT_EQ(view->fittedImageSize(), QSizeF(800, 25)) << "the geometry does not jump when it arrives";
    // Back to zoom 1, where the sample point is known to lie on the strip.
    view->resetZoom();
    settle();
    EXPECT_EQ(pixel(100, 300), QColor(Qt::darkCyan));
}

TEST_F(CompareViewTest, UndecodableOriginalLeavesLabelsAndInputWorking) {
    const std::filesystem::path path = root / "broken.png";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the view reads it.
    std::ofstream(path) << "not an image";
    // Byte count and dimensions are given by hand, since they cannot be read from such a file. The
    // fitted size still becomes empty once decoding has failed.
    view = std::make_unique<CompareView>(ImageFile(path, 12, {640, 480}), *model);
    model->previews().setPreviewMaker(solidPreview(Qt::blue));
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(runEventLoopUntil([&] { return !view->isLoadingOriginal(); }));
    EXPECT_FALSE(view->hasOriginalImage());
    EXPECT_EQ(view->fittedImageSize(), QSizeF(0, 0));
    EXPECT_EQ(view->beforeLabel().titleLine(), QStringLiteral("Before: broken.png"));
    QTest::keyClick(view.get(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view->scale(), 1.5);
    // With an empty image there is no room to move, so the offset stays at zero while the scale
    // changes.
    EXPECT_EQ(view->offset(), QPointF(0, 0));
}

TEST_F(CompareViewTest, OnlyTheNewestLoadAppliesAndLoadsSupersededMeanwhileNeverStart) {
    QSemaphore firstMayFinish;
    std::vector<double> qualities; // of the conversions started, in order
    std::mutex mutex;
    // The first preview comes from the default maker, so the list holds only conversions started
    // by the changes of quality below.
    CompareView& v = makeView({80, 60}, {400, 300});
    model->previews().setPreviewMaker([&](const ImageFile& file, const uti::UTType& type,
                                          const ImageConverter::Configuration& options) {
        bool isFirst;
        {
            // The maker runs on pool threads while the test reads the list, so both take the
            // mutex. Whether this call is the first is decided under the same lock as its entry.
            std::lock_guard lock(mutex);
            qualities.push_back(options.quality.value_or(0));
            isFirst = qualities.size() == 1;
        }
        // Waits with the mutex released. If it were still held, started() would block the test and
        // the semaphore would never be released.
        if (isFirst)
            firstMayFinish.acquire(); // the older, slower load
        QByteArray data = pngBytes({80, 60}, isFirst ? Qt::red : Qt::green);
        return ImageFile::Preview(file, data, isFirst ? 111 : 222, file.dimensions, type);
    });
    auto started = [&] {
        std::lock_guard lock(mutex);
        return qualities.size();
    };
    QSignalSpy loaded(&v, &CompareView::previewLoaded);
    model->setQuality(0.3);
    // The first conversion must really be running; otherwise the next change could replace it
    // before it starts.
    ASSERT_TRUE(runEventLoopUntil([&] { return started() == 1; }));
    // Each in a step of its own, while the first conversion runs.
    for (double quality : {0.4, 0.5, 0.6}) {
        model->setQuality(quality);
        // Lets the view take up each change by itself, so 0.4 and 0.5 are true loads that the next
        // one supersedes, not one merged change.
        QCoreApplication::processEvents();
    }
    firstMayFinish.release();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(v.preview()->size, 222) << "the older load's result is dropped";
    // Once the pool is idle and its queued results are delivered, a late signal from the first
    // load would have shown up in the count. The maker also no longer uses this test's locals.
    PreviewService::waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(qualities, (std::vector<double>{0.3, 0.6}));
}

TEST_F(CompareViewTest, AnotherFileHidesTheLayerUntilItsPreviewArrives) {
    CompareView& v = makeView({80, 60}, {400, 300});
    dragDivider(v, {{300, 150}, {100, 150}});
    const double position = v.positionX();
    // Zoomed in so that the return to 1 with the new file is visible, while the divider is
    // expected to stay.
    v.setScale(3, std::nullopt);

    QSemaphore mayFinish;
    model->previews().setPreviewMaker([&](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration&) {
        // Holds the new preview back until the checks on the state in between are done. Without
        // the release below, TearDown would wait for this conversion without end.
        mayFinish.acquire();
        QByteArray data = pngBytes({60, 80}, Qt::green);
        return ImageFile::Preview(file, data, data.size(), file.dimensions, type);
    });
    QSignalSpy loaded(&v, &CompareView::previewLoaded);
    v.setFile(ImageFile(makeImage("other.png", 60, 80)));
    EXPECT_FALSE(v.showsConvertedLayer()) << "the held preview is of the previous file";
    // The old picture is still held but not shown: the layer needs a preview that belongs to the
    // current file.
    EXPECT_TRUE(v.hasPreviewImage());
    EXPECT_DOUBLE_EQ(v.scale(), 1);
    EXPECT_DOUBLE_EQ(v.positionX(), position);
    EXPECT_EQ(v.beforeLabel().titleLine(), QStringLiteral("Before: other.png"));
    mayFinish.release();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(v.showsConvertedLayer());
}
