/*
 * Sends synthetic mouse and key events to a QualityPicker and checks what it writes, what feedback
 * it gives and what it paints. The fixture owns the stored quality; the binding's getter reads it,
 * and its setter changes it and logs the write, so a test can tell a repeated write of the same
 * value from no write. Tests put a starting quality straight into the fixture, send input, then
 * compare the quality, the log and the recorded feedback. Bars are counted from 1 to 10.
 */
#include "FeedbackRecorder.h"
#include "Marrowvane/main-window/bottom-bar/QualityPicker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

namespace {

class QualityPickerTest : public ::testing::Test {
protected:
    QualityPickerTest()
        : picker(Binding<double>([this] { return quality; },
                                 [this](const double& value) {
                                     quality = value;
                                     writes.push_back(value);
                                 }),
                 feedback.manager()) {
        picker.resize(picker.sizeHint());
    }

    // Centre of bar i, vertically centred.
    static QPoint barCentre(int bar) { return {QualityPicker::barLeft(bar) + QualityPicker::barWidth / 2, 12}; }

    // The path must not be empty. Its first point gets the press and its last point both a move
    // and the release; a path of one point has no move at all.
    void drag(const std::vector<QPoint>& path) {
        QTest::mousePress(&picker, Qt::LeftButton, {}, path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::mouseMove(&picker, path[i]);
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, path.back());
    }

    // The picker is declared after everything its binding and feedback use, so it is built last
    // and destroyed first.
    FeedbackRecorder feedback;
    double quality = 0.5;
    std::vector<double> writes;
    QualityPicker picker;
};

} // namespace

// Ten bars of 9 points and nine gaps of 1 make 99; bar 10 starts at 90 and ends at 99.
TEST_F(QualityPickerTest, BoxIsTenBarsWithOnePointGaps) {
    EXPECT_EQ(picker.sizeHint(), QSize(99, 24));
    EXPECT_EQ(QualityPicker::barLeft(10), 90);
}

TEST(QualityPickerBars, LitBarsFollowTheStoredQuality) {
    const std::vector<std::pair<double, int>> cases = {{0.8, 8}, {0.85, 8}, {0.0, 0},  {0.05, 0},
                                                       {1.0, 10}, {0.1, 1},  {0.3, 3}, {0.7, 7}};
    for (const auto& [quality, lit] : cases)
        EXPECT_EQ(QualityPicker::litBars(quality), lit) << quality;
}

TEST_F(QualityPickerTest, LitBarsArePaintedInTheFullThemeColourAndTheRestDim) {
    quality = 0.3;
    // Assigning the fixture's double notifies nobody, so the picker has to be told before it is
    // painted.
    picker.refresh();
    const QImage image = picker.grab().toImage();
    const QColor lit = image.pixelColor(barCentre(3));
    const QColor unlit = image.pixelColor(barCentre(4));
    EXPECT_GT(lit.value(), unlit.value() + 60) << lit.name().toStdString() << " " << unlit.name().toStdString();
    EXPECT_EQ(image.pixelColor(barCentre(1)), lit);
    // The 1-point gap shows the black box.
    EXPECT_EQ(image.pixelColor(QualityPicker::barLeft(4) - 1, 12), QColor(Qt::black));
}

TEST(QualityPickerDrag, LocationTruncatesToTensAndClampsToTheEndBars) {
    const std::vector<std::pair<qreal, int>> cases = {{-500, 1}, {-9.99, 1}, {0, 1},   {9.99, 1}, {10, 2},
                                                      {19.99, 2}, {29.5, 3},  {89.9, 9}, {90, 10}, {1e6, 10}};
    for (const auto& [x, bar] : cases)
        EXPECT_EQ(QualityPicker::barForDragLocation(x), bar) << x;
}

TEST_F(QualityPickerTest, ClickOnABarWritesExactlyItsTenthAndClickInAGapNothing) {
    QTest::mouseClick(&picker, Qt::LeftButton, {}, barCentre(3));
    ASSERT_EQ(writes.size(), 1u);
    // Compared exactly: 3 / 10.0 is the double written as 0.3, while 3 * 0.1 would come out
    // slightly larger.
    EXPECT_EQ(writes.back(), 3 / 10.0);
    EXPECT_EQ(QualityPicker::litBars(quality), 3);
    EXPECT_EQ(feedback.events, (std::vector<std::string>{"tick", "haptic"}));

    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(QualityPicker::barLeft(5) - 1, 12));
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(QualityPickerTest, ClickOnTheCurrentBarWritesAgainWithoutATick) {
    quality = 0.8;
    QTest::mouseClick(&picker, Qt::LeftButton, {}, barCentre(8));
    EXPECT_EQ(writes, std::vector<double>{0.8});
    EXPECT_TRUE(feedback.events.empty());
}

TEST_F(QualityPickerTest, DragRightBeyondTheBoxEndsAtOneWithOneTickPerBar) {
    quality = 0.2;
    std::vector<QPoint> path;
    // Runs from x 14 to 139 in steps of 5, half the distance between bars, so no bar is jumped
    // over and each of bars 3 to 10 can give its tick.
    for (int x = barCentre(2).x(); x <= 140; x += 5)
        path.push_back({x, 12});
    drag(path);
    EXPECT_EQ(quality, 1.0);
    EXPECT_EQ(feedback.count("tick"), 8); // bars 3 to 10
    for (double value : writes)
        EXPECT_EQ(value, std::round(value * 10) / 10.0) << value;
}

TEST_F(QualityPickerTest, DragLeftBeyondTheBoxEndsAtTheFirstBar) {
    quality = 0.6;
    // The last point is left of the box and clamps to bar 1, so a drag ends at 0.1 and not at 0.
    drag({barCentre(6), {40, 12}, {10, 12}, {-60, 12}});
    EXPECT_EQ(quality, 0.1);
}

TEST_F(QualityPickerTest, VerticalDragOverTheCurrentBarWritesWithoutATick) {
    quality = 0.5;
    drag({barCentre(5), {barCentre(5).x(), 22}, {barCentre(5).x(), 40}});
    EXPECT_FALSE(writes.empty());
    EXPECT_EQ(quality, 0.5);
    EXPECT_EQ(feedback.count("tick"), 0);
}

TEST_F(QualityPickerTest, PressMovingLessThanTenPointsIsAClickNotADrag) {
    quality = 0.5;
    // Four points of movement select no bar by dragging; the click takes the bar.
    drag({barCentre(2), barCentre(2) + QPoint(4, 0)});
    EXPECT_EQ(writes, std::vector<double>{0.2});
}

TEST_F(QualityPickerTest, ArrowKeysStepOneBarWithinTheRange) {
    quality = 1.0;
    picker.setFocus();
    QTest::keyClick(&picker, Qt::Key_Right);
    EXPECT_EQ(quality, 1.0);
    QTest::keyClick(&picker, Qt::Key_Left);
    EXPECT_EQ(quality, 0.9);
    // Home means bar 1, and Left stops there too.
    QTest::keyClick(&picker, Qt::Key_Home);
    EXPECT_EQ(quality, 0.1);
    QTest::keyClick(&picker, Qt::Key_Left);
    EXPECT_EQ(quality, 0.1);
    EXPECT_FALSE(picker.accessibleName().isEmpty());
}

// The box's border takes the theme colour as a focus ring only when focus came from
// the keyboard; a click or another window's focus leaves it white.
TEST_F(QualityPickerTest, TheFocusRingShowsOnlyForFocusFromTheKeyboard) {
    const std::vector<std::pair<Qt::FocusReason, bool>> cases = {
        {Qt::TabFocusReason, true},    {Qt::BacktabFocusReason, true},     {Qt::ShortcutFocusReason, true},
        {Qt::MouseFocusReason, false}, {Qt::ActiveWindowFocusReason, false}, {Qt::OtherFocusReason, false}};
    // Declared before the guard below, so the guard runs first and the picker has left the window
    // by the time the window deletes its children.
    QWidget window;
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    picker.setParent(&window);
    // The picker is the fixture's, not the window's to delete.
    const auto detach = qScopeGuard([this] { picker.setParent(nullptr); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPoint topEdge(QualityPicker::barLeft(5) + 1, 0);
    for (const auto& [reason, ring] : cases) {
        // Setting focus on a widget that already has it sends no focus event, so focus goes
        // elsewhere first and each reason really reaches the picker.
        other.setFocus(Qt::OtherFocusReason);
        picker.setFocus(reason);
        ASSERT_TRUE(picker.hasFocus()) << reason;
        const QColor edge = picker.grab().toImage().pixelColor(topEdge);
        EXPECT_EQ(edge != QColor(Qt::white), ring) << "reason " << reason << ": " << edge.name().toStdString();
    }
}
