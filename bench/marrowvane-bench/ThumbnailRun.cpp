/*
 * Decodes a thumbnail for each image found among the inputs, one pool task per image, and counts
 * the results. Workers share two atomic counters and a mutex for printing; the images themselves
 * are dropped as soon as they are measured. Input size is not gathered, so bytesIn stays 0.
 */
#include "marrowvane-bench/ThumbnailRun.h"

#include "marrowvane-bench/InputWalk.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>

ThumbnailRun::ThumbnailRun(std::vector<std::filesystem::path> inputs, double points, double scale, int threads,
                           Timeline* timeline)
    : inputs_(std::move(inputs)), points_(points), scale_(scale), threads_(threads), timeline_(timeline) {}

BenchResult ThumbnailRun::run() {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::filesystem::path> sources = InputWalk::supportedImages(inputs_);
    if (timeline_)
        timeline_->recordMoment("imported");

    // Totals suffice here, so atomics replace the per-file flags that EngineRun keeps for finding
    // its outputs again.
    std::atomic<std::int64_t> made{0}, pixelBytes{0};
    std::mutex printing;
    QThreadPool pool;
    pool.setMaxThreadCount(threads_);
    for (const auto& source : sources) {
        // The path is copied into the task; the other locals are shared by reference and stay
        // valid until waitForDone returns.
        pool.start([&, source] {
            const double started = Timeline::secondsSinceProcessStart();
            if (const auto image = ImageConverter::thumbnail(source, Size{points_, points_}, scale_)) {
                ++made;
                pixelBytes += image->sizeInBytes();
            } else {
                const std::lock_guard lock(printing);
                std::cout << "No thumbnail for " << source.filename().string() << std::endl;
            }
            if (timeline_)
                timeline_->recordFile(source, started, Timeline::secondsSinceProcessStart());
        });
    }
    // Must come before the counters are read, as they are final only once every task has ended.
    pool.waitForDone();

    BenchResult result;
    result.files = std::int64_t(sources.size());
    result.converted = made;
    result.failed = result.files - result.converted;
    // Covers the search for images as well as the decoding.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.bytesOut = pixelBytes;
    result.threads = threads_;
    return result;
}
