// The application-wide scroll monitor: where it is installed, which wheel events reach
// its callback, and that the rest scroll as usual.
#include "Marrowvane/main-window/compare/MonitorView.h"
#include "Marrowvane/main-window/compare/ScrollWheelHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <vector>

namespace {

// A wheel event as the platform delivers it: to the native window, at a point of it.
void wheelAt(QWidget& window, QPoint position, QPoint pixelDelta, QPoint angleDelta) {
    QWheelEvent event(position, window.mapToGlobal(position), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // windowHandle() is null until the native window exists, so the window must have been shown
    // before this is called. Sending to the QWindow rather than to a widget lets application event
    // filters see the event before Qt picks the widget under the point.
    QApplication::sendEvent(window.windowHandle(), &event);
}

} // namespace

// Twelve units of angle make one point: 120 / 12 = 10 and -240 / 12 = -20. Pixels win when both
// deltas are present, since 40 units of angle would give 3.33 and not 3. A purely horizontal turn
// gives 0.
TEST(MonitorView, DeltasInPoints) {
    const QPointF at(5, 5);
    auto delta = [&](QPoint pixels, QPoint angle) {
        return MonitorView::verticalDelta(
            QWheelEvent(at, at, pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    };
    EXPECT_DOUBLE_EQ(delta({}, {0, 120}), 10) << "one notch of a mouse wheel zooms by 10 %";
    EXPECT_DOUBLE_EQ(delta({}, {0, -240}), -20);
    EXPECT_DOUBLE_EQ(delta({0, 3}, {0, 40}), 3) << "a touchpad's pixels count as points";
    EXPECT_DOUBLE_EQ(delta({}, {120, 0}), 0);
}

TEST(MonitorView, InstalledWhileShownInAWindowAndMovedWithIt) {
    QWidget first, second;
    first.resize(100, 100);
    second.resize(100, 100);
    auto* monitor = ScrollWheelHandler{[](double) { return false; }}.makeView(first);
    EXPECT_EQ(monitor->monitoredWindow(), nullptr) << "no filter before the window is shown";
    first.show();
    second.show();
    EXPECT_EQ(monitor->monitoredWindow(), &first);

    // setParent() hides a widget even when its new parent is visible, so the monitor counts as not
    // shown until show() is called on it again.
    monitor->setParent(&second);
    EXPECT_EQ(monitor->monitoredWindow(), nullptr) << "the old filter goes first";
    monitor->show();
    EXPECT_EQ(monitor->monitoredWindow(), &second);
    second.hide();
    EXPECT_EQ(monitor->monitoredWindow(), nullptr) << "removed with its window";
}

TEST(MonitorView, HandledEventsAreWithheldAndTheRestScroll) {
    QWidget window;
    window.resize(400, 400);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QScrollArea(&window);
    auto* content = new QWidget;
    content->setMinimumSize(300, 3000);
    // Wheel events sent by a test are not passed on to parents; let them reach the viewport.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->setWidget(content);
    layout->addWidget(grid);
    // Captured by reference below, so changing it later switches the callback's answer for the
    // next event without a new view.
    bool handles = true;
    std::vector<double> deltas;
    // The handler is a temporary that ends with this statement; the view it made for the window
    // goes on calling the callback.
    ScrollWheelHandler{[&](double delta) {
        deltas.push_back(delta);
        return handles;
    }}.makeView(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // One notch down gives -120 / 12 = -10. The content is 3000 high in a 400 high window, so an
    // event that got through would move the scroll bar off 0.
    wheelAt(window, {200, 300}, {}, {0, -120});
    EXPECT_EQ(deltas, std::vector<double>{-10}) << "seen once, before any widget";
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0) << "withheld";

    handles = false;
    wheelAt(window, {200, 300}, {}, {0, -120});
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "not handled: the grid scrolls";

    deltas.clear();
    wheelAt(window, {200, 300}, {}, {-120, 0});
    EXPECT_TRUE(deltas.empty()) << "horizontal-only scrolling never reaches the callback";
}
