// Compare view timings: the time from a tile's click (and from an arrow key) to the
// compare view's first frame in the main window, with the longest main-thread step on
// the way; the pause while the view decodes its original; and the cost of one frame of
// divider drag, pan and zoom (spring frames included) in a large window. Each frame is painted synchronously (QWidget::repaint) over what the change
// asks to repaint: the whole view for zoom and pan, the swept strip for the divider.
//
//   marrowvane-compare-bench PHOTO [PHOTO...] [--size 2560x1440] [--frames 120]
//
// Every PHOTO is timed for the decode; the first one also for the frames, with its
// preview converted to JPEG by the engine as the window would. The photos are listed
// in a main window (offscreen): the first tile is clicked, then the right arrow steps
// through the others.
#include "Marrowvane/model/WorkPools.h"
#include "Marrowvane/main-window/compare/CompareDivider.h"
#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/main-window/compare/ImagePyramid.h"
#include "Marrowvane/main-window/grid/ImageGrid.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/model/ViewModel.h"
#include "Marrowvane/shell/MainWindow.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/imageio/ImageSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <ctime>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

struct Figures {
    double mean = 0, p95 = 0, max = 0;
};

// Frames are timed twice: by the wall clock, and by the main thread's own CPU time,
// which a busy machine (other builds, other benchmarks) does not inflate.
struct FrameTimes {
    std::vector<double> wall, cpu;
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Figures summarise(std::vector<double> times) {
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    return {mean, times[std::min(times.size() - 1, std::size_t(double(times.size()) * 0.95))], times.back()};
}

void report(const char* name, const FrameTimes& times) {
    const Figures wall = summarise(times.wall), cpu = summarise(times.cpu);
    std::printf("  %-26s %4zu frames  wall mean %6.2f p95 %6.2f max %6.2f ms | cpu mean %6.2f p95 %6.2f max %6.2f ms\n",
                name, times.wall.size(), wall.mean, wall.p95, wall.max, cpu.mean, cpu.p95, cpu.max);
}

// Paints `region` of the widget (all of it by default) at once and returns how long
// that took: the view, its labels, badge and divider, and the window under them.
void timedRepaint(QWidget& widget, FrameTimes& times, const QRegion& region = QRegion()) {
    QElapsedTimer timer;
    const double cpuStart = threadCpuMs();
    timer.start();
    if (region.isEmpty())
        widget.repaint();
    else
        widget.repaint(region);
    times.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    times.cpu.push_back(threadCpuMs() - cpuStart);
}

// Repaints every frame the springs produce until they rest.
void springFrames(CompareView& view, FrameTimes& times) {
    QElapsedTimer guard;
    guard.start();
    while (view.isAnimating() && guard.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timedRepaint(view, times);
    }
}

void timeDecode(const std::filesystem::path& photo, ViewModel& model) {
    const ImageFile file(photo);
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer timer;
    timer.start();
    std::optional<QImage> image = imageio::ImageSource::createWithURL(file.url)->createImageAtIndex(0);
    const double decode = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    ImagePyramid pyramid(std::move(*image));
    const double copies = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const std::clock_t creationCpuStart = std::clock();
    CompareView view(file, model);
    const double creation = double(timer.nsecsElapsed()) / 1e6;
    const double creationCpu = double(std::clock() - creationCpuStart) * 1e3 / CLOCKS_PER_SEC;
    std::printf("%s (%.0f x %.0f): decode %.0f ms + smaller copies %.0f ms (wall, process cpu of both %.0f ms); "
                "pause of the view's creation %.0f ms wall, %.0f ms cpu\n",
                photo.filename().c_str(), file.dimensions.width, file.dimensions.height, decode, copies,
                double(creationCpuStart - cpuStart) * 1e3 / CLOCKS_PER_SEC, creation, creationCpu);
}

void timeFrames(const std::filesystem::path& photo, ViewModel& model, QSize windowSize, int frames) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(windowSize);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    auto* view = new CompareView(ImageFile(photo), model, HapticFeedbackManager(), &window);
    view->setGeometry(QRect(QPoint(0, 0), windowSize).adjusted(8, 8, -8, -60));
    QSignalSpy loaded(view, &CompareView::previewLoaded);
    QElapsedTimer timer;
    timer.start();
    window.show();
    if (!loaded.wait(120000)) {
        std::printf("no preview arrived\n");
        return;
    }
    std::printf("preview (JPEG) ready after %.0f ms, off the main thread\n", double(timer.nsecsElapsed()) / 1e6);
    // The original's smaller copies arrive from a pool thread shortly after.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500 || view->isAnimating())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    const QSizeF area = view->areaSize();
    FrameTimes drag, pan, zoom, zoomSprings;
    for (int i = 0; i < frames; ++i) {
        // What a divider move repaints: the strip it swept and where the divider was and is.
        const QRect before = view->divider().geometry();
        view->dragDivider(QPointF(area.width() * (0.1 + 0.8 * i / frames), area.height() / 2));
        const QRect after = view->divider().geometry();
        timedRepaint(*view, drag, QRegion(before.united(after)));
    }
    view->endDividerDrag();

    view->setScale(3, QPointF(area.width() * 0.7, area.height() * 0.4));
    view->clampOffset();
    springFrames(*view, zoomSprings);
    for (int i = 0; i < frames; ++i) {
        // A pan as the mouse gives it: the offset follows on its spring, one frame per event.
        const double t = double(i) / frames;
        QMouseEvent press(QEvent::MouseMove, QPointF(area.width() / 2 + 300 * t, area.height() / 2 + 150 * t),
                          QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        if (i == 0) {
            QMouseEvent down(QEvent::MouseButtonPress, QPointF(area.width() / 2, area.height() / 2), QPointF(),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &down);
        }
        QApplication::sendEvent(view, &press);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        timedRepaint(*view, pan);
    }
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(area.width() / 2 + 300, area.height() / 2 + 150), QPointF(),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    springFrames(*view, pan);

    for (int i = 0; i < frames; ++i) {
        view->setScale(1 + 9.0 * (i % 40) / 40, QPointF(area.width() * 0.3, area.height() * 0.6));
        timedRepaint(*view, zoom);
    }
    view->resetZoom();
    springFrames(*view, zoomSprings);

    std::printf("frames in a %d x %d window (%.0f x %.0f area):\n", windowSize.width(), windowSize.height(),
                area.width(), area.height());
    report("divider drag", drag);
    report("pan (with spring frames)", pan);
    report("zoom steps", zoom);
    report("zoom spring frames", zoomSprings);
}

// Notes when any compare view is painted: the application sees every paint event.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<CompareView*>(watched))
            painted = true;
        return false;
    }
};

struct FirstFrame {
    double ms = -1;          // from the input to the end of the step that painted the view
    double originalMs = -1;  // from the input until the decoded original is in the view
    double longestStep = 0;  // the longest single step of the main thread, until the original is in
};

// Runs `input` and then the event loop, step by step, until a compare view has painted,
// and on until `originalIn` holds (the decoded original replaced what was shown first).
FirstFrame untilFirstFrame(PaintWatch& watch, const std::function<void()>& input,
                           const std::function<bool()>& originalIn) {
    FirstFrame frame;
    watch.painted = false;
    QElapsedTimer clock, step;
    clock.start();
    step.start();
    input();
    frame.longestStep = double(step.nsecsElapsed()) / 1e6;
    while (!watch.painted && clock.elapsed() < 20000) {
        step.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        frame.longestStep = std::max(frame.longestStep, double(step.nsecsElapsed()) / 1e6);
    }
    if (watch.painted)
        frame.ms = double(clock.nsecsElapsed()) / 1e6;
    // The steps after the first frame (the original arriving and drawn) count as well.
    while (!originalIn() && clock.elapsed() < 20000) {
        step.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        frame.longestStep = std::max(frame.longestStep, double(step.nsecsElapsed()) / 1e6);
    }
    if (originalIn())
        frame.originalMs = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 200) {
        step.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        frame.longestStep = std::max(frame.longestStep, double(step.nsecsElapsed()) / 1e6);
    }
    return frame;
}

// A tile's click in the main window, then the right arrow through the other photos.
void timeClickAndArrows(const std::vector<std::filesystem::path>& photos, ViewModel& model, QSize windowSize) {
    MainWindow window(model);
    window.resize(windowSize);
    window.show();
    std::vector<ImageFile> files;
    for (const auto& photo : photos)
        files.emplace_back(photo);
    model.setFiles(files);
    auto* grid = window.findChild<ImageGrid*>();
    ImageTile* first = nullptr;
    QElapsedTimer guard;
    guard.start();
    while (!first && guard.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (grid)
            first = grid->tile(files.front().url);
    }
    if (!first) {
        std::printf("first frame after the click: no tile to click\n");
        return;
    }
    // The grid settles first (thumbnails of the screen), as it has when a user clicks.
    guard.restart();
    while (guard.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    PaintWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    auto originalIn = [&window] {
        auto* view = window.findChild<CompareView*>();
        return view && !view->isLoadingOriginal();
    };
    const FirstFrame click = untilFirstFrame(watch, [&] { QTest::mouseClick(first, Qt::LeftButton); }, originalIn);
    std::printf("first frame after the click: %.0f ms (longest main-thread step %.1f ms); original in after %.0f ms\n",
                click.ms, click.longestStep, click.originalMs);
    auto* view = window.findChild<CompareView*>();
    std::vector<double> arrows, steps, originals;
    for (std::size_t i = 1; view && i < files.size(); ++i) {
        const FirstFrame next = untilFirstFrame(watch, [&] { QTest::keyClick(view, Qt::Key_Right); }, originalIn);
        arrows.push_back(next.ms);
        steps.push_back(next.longestStep);
        originals.push_back(next.originalMs);
    }
    // The arrow held down: a key every 60 ms back through the photos, without waiting
    // for any original; then on until the last one is in.
    double heldLongest = 0, heldOriginal = -1;
    if (view && files.size() > 1) {
        QElapsedTimer clock, step;
        clock.start();
        for (std::size_t i = 1; i < files.size(); ++i) {
            step.restart();
            QTest::keyClick(view, Qt::Key_Left);
            heldLongest = std::max(heldLongest, double(step.nsecsElapsed()) / 1e6);
            QElapsedTimer gap;
            gap.start();
            while (gap.elapsed() < 60) {
                step.restart();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                heldLongest = std::max(heldLongest, double(step.nsecsElapsed()) / 1e6);
            }
        }
        const double keysDone = double(clock.nsecsElapsed()) / 1e6;
        while (!originalIn() && clock.elapsed() < 30000) {
            step.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            heldLongest = std::max(heldLongest, double(step.nsecsElapsed()) / 1e6);
        }
        if (originalIn())
            heldOriginal = double(clock.nsecsElapsed()) / 1e6 - keysDone;
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    if (view && files.size() > 1)
        std::printf("left arrow held (a key every 60 ms over %zu photos): longest main-thread step %.1f ms; "
                    "the last photo's original in %.0f ms after the last key\n",
                    files.size() - 1, heldLongest, heldOriginal);
    if (!arrows.empty()) {
        const Figures frames = summarise(arrows), longest = summarise(steps), original = summarise(originals);
        std::printf("first frame after the right arrow (%zu photos): mean %.0f max %.0f ms (longest main-thread step %.1f ms); "
                    "original in after mean %.0f max %.0f ms\n",
                    arrows.size(), frames.mean, frames.max, longest.max, original.mean, original.max);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTemporaryDir settings;
    defaults::UserDefaults::resetStandardForTesting(settings.filePath(QStringLiteral("defaults.ini")));
    std::vector<std::filesystem::path> photos;
    QSize windowSize(2560, 1440);
    int frames = 120;
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--size") && i + 1 < arguments.size()) {
            const QStringList parts = arguments[++i].split(QLatin1Char('x'));
            windowSize = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (arguments[i] == QLatin1String("--frames") && i + 1 < arguments.size()) {
            frames = arguments[++i].toInt();
        } else {
            photos.emplace_back(arguments[i].toStdString());
        }
    }
    if (photos.empty()) {
        std::fprintf(stderr, "usage: marrowvane-compare-bench PHOTO [PHOTO...] [--size WxH] [--frames N]\n");
        return 2;
    }
    ViewModel model;
    model.setFileType(uti::UTType::jpeg());
    model.setResizeMode(ResizeMode::original);
    timeClickAndArrows(photos, model, windowSize);
    for (const auto& photo : photos)
        timeDecode(photo, model);
    timeFrames(photos.front(), model, windowSize, frames);
    WorkPools::waitForDone();
    return 0;
}
