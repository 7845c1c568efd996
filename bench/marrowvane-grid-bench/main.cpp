// The tile grid under load: N photos listed in the main window (offscreen), then
// scrolled from the top to the bottom. Prints one JSON line:
//   first_screen_ms   from listing the files to the thumbnails of every tile in view
//   scroll_ms         scrolling from the top to the bottom in steps of --step points,
//                     each step handled and the viewport painted before the next
//   longest_stall_ms  the longest single step on the main thread (events and painting)
//   longest_step_cpu_ms, mean_step_cpu_ms  the main thread's own CPU time per scroll
//                     step, which a machine loaded by others does not inflate
//   resize_longest_step_ms  the longest step while the window is resized narrower and
//                     back in steps of 16 points (tiles change size; their cards follow)
//   peak_rss_mb       the process's peak resident memory at the end of the scroll
//   thumbnails_started, previews_started: engine calls that ran (work for tiles that
//                     left the view before it started is dropped)
//   burst_previews_started  at the end, with the screen's previews done: the preview
//                     conversions that five quick output-type changes start (one every
//                     --burst-gap ms, passing over AVIF), over burst_tiles tiles
//   burst_settled_ms  from the last of those changes until every tile shows the figures
//                     of the last type
//
//   marrowvane-grid-bench [--photos N] [--distinct K] [--megapixels 24] [--source DIR]
//                         [--size 1440x900] [--step 120]
//
// The photos are K distinct JPEGs (drawn here, or the JPEGs of --source), each listed
// under many names through hard links, so N can be 10,000 without 80 GB of disk. The
// list is set on the model directly: the import walk has its own benchmark.
#include "Marrowvane/model/WorkPools.h"
#include "Marrowvane/main-window/grid/ImageGrid.h"
#include "Marrowvane/main-window/grid/ImageTile.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/main-window/grid/PreviewImage.h"
#include "Marrowvane/main-window/grid/TileWork.h"
#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/defaults/UserDefaults.h"
#include "screenshots/SyntheticPhoto.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

std::atomic<int> previewsStarted{0};

std::vector<ImageFile> distinctPhotos(const QString& source, int count, double megapixels,
                                      const std::filesystem::path& folder) {
    std::vector<ImageFile> photos;
    if (!source.isEmpty()) {
        for (const QString& name : QDir(source).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")},
                                                          QDir::Files, QDir::Name)) {
            photos.emplace_back(std::filesystem::path(QDir(source).filePath(name).toStdString()));
            if (int(photos.size()) == count)
                break;
        }
        return photos;
    }
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 1.5)));
    const QSize size(width, width * 2 / 3);
    for (int i = 0; i < count; ++i) {
        const auto path = folder / ("source-" + std::to_string(i) + ".jpg");
        SyntheticPhoto::landscape(i % 3 == 2 ? size.transposed() : size, i)
            .save(QString::fromStdString(path.string()), "JPEG", 92);
        photos.emplace_back(path);
    }
    return photos;
}

// N names over the distinct photos; each name is a file of its own for the grid.
std::vector<ImageFile> listedPhotos(const std::vector<ImageFile>& distinct, int count,
                                    const std::filesystem::path& folder) {
    std::vector<ImageFile> files;
    files.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const ImageFile& source = distinct[std::size_t(i) % distinct.size()];
        const auto link = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
        std::error_code error;
        std::filesystem::create_hard_link(source.url, link, error);
        if (error)
            std::filesystem::copy_file(source.url, link, error);
        files.emplace_back(link, source.fileSize, source.dimensions);
    }
    return files;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void runEventLoopFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Burst {
    int started = 0;
    int tiles = 0;
    double settledMs = 0;
};

// Five output-type changes as quick clicks on the type picker would make them.
Burst typeBurst(ViewModel& model, ImageGrid& grid, int gap) {
    grid.work().waitForDone();
    QCoreApplication::processEvents();
    const int before = previewsStarted.load();
    const uti::UTType types[] = {ImageConverter::avifType(), uti::UTType::png(), uti::UTType::webp(),
                                 uti::UTType::tiff(), uti::UTType::jpeg()};
    for (const uti::UTType& type : types) {
        model.setFileType(model.fileType(), type);
        runEventLoopFor(gap);
    }
    QElapsedTimer settling;
    settling.start();
    auto settled = [&] {
        for (ImageTile* tile : grid.tiles()) {
            if (!tile->preview() || !(tile->preview()->type == types[4]))
                return false;
        }
        return true;
    };
    while (!settled() && settling.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Burst burst;
    burst.settledMs = double(settling.nsecsElapsed()) / 1e6;
    grid.work().waitForDone();
    burst.started = previewsStarted.load() - before;
    burst.tiles = int(grid.tiles().size());
    return burst;
}

bool thumbnailsInView(ImageGrid& grid, QScrollArea& scroll) {
    const QRect view(QPoint(0, scroll.verticalScrollBar()->value()), scroll.viewport()->size());
    bool any = false;
    for (ImageTile* tile : grid.tiles()) {
        if (!tile->geometry().intersects(view))
            continue;
        any = true;
        if (!tile->previewImage().image())
            return false;
    }
    return any;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("photos"), QStringLiteral("Files listed."), QStringLiteral("n"), QStringLiteral("10000")},
                       {QStringLiteral("distinct"), QStringLiteral("Distinct photos."), QStringLiteral("k"), QStringLiteral("16")},
                       {QStringLiteral("megapixels"), QStringLiteral("Size of drawn photos."), QStringLiteral("mp"), QStringLiteral("24")},
                       {QStringLiteral("source"), QStringLiteral("Folder of JPEGs to use instead."), QStringLiteral("dir")},
                       {QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("wxh"), QStringLiteral("1440x900")},
                       {QStringLiteral("step"), QStringLiteral("Points per scroll step."), QStringLiteral("points"), QStringLiteral("120")},
                       {QStringLiteral("burst-gap"), QStringLiteral("Milliseconds between the burst's type changes."), QStringLiteral("ms"), QStringLiteral("100")}});
    parser.process(application);
    const int count = parser.value(QStringLiteral("photos")).toInt();
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const int step = std::max(1, parser.value(QStringLiteral("step")).toInt());

    QTemporaryDir scratch;
    const std::filesystem::path folder = scratch.path().toStdString();
    defaults::UserDefaults::resetStandardForTesting(scratch.filePath(QStringLiteral("defaults.ini")));
    const auto distinct = distinctPhotos(parser.value(QStringLiteral("source")),
                                         parser.value(QStringLiteral("distinct")).toInt(),
                                         parser.value(QStringLiteral("megapixels")).toDouble(), folder);
    if (distinct.empty()) {
        std::fprintf(stderr, "grid-bench: no photos\n");
        return 1;
    }
    const auto files = listedPhotos(distinct, count, folder);

    ViewModel model;
    MainWindow window(model);
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.show();
    QCoreApplication::processEvents();
    auto* grid = window.findChild<ImageGrid*>();
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("imageScrollArea"));
    if (!grid || !scroll) {
        std::fprintf(stderr, "grid-bench: the main window has no grid\n");
        return 1;
    }
    const PreviewService::PreviewMaker convert = model.previews().previewMaker();
    model.previews().setPreviewMaker([convert](const ImageFile& file, const uti::UTType& type,
                                             const ImageConverter::Configuration& configuration) {
        ++previewsStarted;
        return convert(file, type, configuration);
    });

    QElapsedTimer clock;
    clock.start();
    model.setFiles(files);
    while (!thumbnailsInView(*grid, *scroll) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double firstScreen = double(clock.nsecsElapsed()) / 1e6;

    // A window resize with a screen of thumbnails: each step lays the tiles out anew
    // and paints the window.
    double longestResize = 0;
    int resizeSteps = 0;
    const int fullWidth = window.width();
    for (int pass = 0; pass < 2; ++pass) {
        for (int offset = 0; offset <= 480; offset += 16) {
            const int width = pass == 0 ? fullWidth - offset : fullWidth - 480 + offset;
            QElapsedTimer stepClock;
            stepClock.start();
            window.resize(width, window.height());
            QCoreApplication::processEvents();
            window.repaint();
            longestResize = std::max(longestResize, double(stepClock.nsecsElapsed()) / 1e6);
            ++resizeSteps;
        }
    }

    QScrollBar& bar = *scroll->verticalScrollBar();
    double longest = 0, longestCpu = 0, totalCpu = 0;
    QElapsedTimer scrolling;
    scrolling.start();
    for (int value = 0; value <= bar.maximum(); value += step) {
        QElapsedTimer stepClock;
        stepClock.start();
        const double cpuStart = threadCpuMs();
        bar.setValue(value);
        QCoreApplication::processEvents();
        // What a scroll repaints: the viewport, with the image area beneath it.
        scroll->viewport()->repaint();
        longest = std::max(longest, double(stepClock.nsecsElapsed()) / 1e6);
        const double cpu = threadCpuMs() - cpuStart;
        longestCpu = std::max(longestCpu, cpu);
        totalCpu += cpu;
    }
    const double scrollTime = double(scrolling.nsecsElapsed()) / 1e6;
    const int thumbnailCount = int(grid->tiles().size());
    const int previewsOfTheScroll = previewsStarted.load();
    const double peakOfTheScroll = peakResidentMegabytes();
    const Burst burst = typeBurst(model, *grid, parser.value(QStringLiteral("burst-gap")).toInt());

    std::printf("{\"photos\":%d,\"distinct\":%zu,\"megapixels\":%.1f,\"window\":\"%sx%s\",\"step\":%d,"
                "\"first_screen_ms\":%.0f,\"scroll_ms\":%.0f,\"scroll_steps\":%d,\"longest_stall_ms\":%.1f,"
                "\"longest_step_cpu_ms\":%.1f,\"mean_step_cpu_ms\":%.2f,"
                "\"resize_steps\":%d,\"resize_longest_step_ms\":%.1f,"
                "\"peak_rss_mb\":%.0f,\"tiles_at_end\":%d,\"previews_started\":%d,\"burst_previews_started\":%d,"
                "\"burst_tiles\":%d,\"burst_settled_ms\":%.0f,\"cores\":%d}\n",
                count, distinct.size(), distinct.front().dimensions.width * distinct.front().dimensions.height / 1e6,
                qPrintable(size.value(0)), qPrintable(size.value(1)), step, firstScreen, scrollTime,
                bar.maximum() / step + 1, longest, longestCpu, totalCpu / std::max(1, bar.maximum() / step + 1),
                resizeSteps, longestResize, peakOfTheScroll, thumbnailCount, previewsOfTheScroll, burst.started,
                burst.tiles, burst.settledMs, QThread::idealThreadCount());
    std::fflush(stdout);
    WorkPools::waitForDone();
    return 0;
}
