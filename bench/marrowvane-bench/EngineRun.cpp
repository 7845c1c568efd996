/*
 * Converts the inputs on a private thread pool and adds up the outcome. Sources are first
 * collected into a fixed list, then each index becomes one task that writes only its own success
 * flag. Totals are computed on the calling thread after the pool has drained, by looking up file
 * sizes on disk.
 */
#include "marrowvane-bench/EngineRun.h"

#include "marrowvane-bench/InputWalk.h"

#include <QThreadPool>

#include <chrono>
#include <iostream>
#include <mutex>

namespace {

// A file whose size cannot be read counts as 0 bytes instead of ending the run.
std::int64_t fileSize(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : std::int64_t(size);
}

} // namespace

// The timeline is borrowed and may be null; otherwise it must outlive run().
EngineRun::EngineRun(std::vector<std::filesystem::path> inputs, std::filesystem::path outputDirectory,
                     uti::UTType type, ImageConverter::Configuration configuration, int threads,
                     Timeline* timeline)
    : inputs_(std::move(inputs)), outputDirectory_(std::move(outputDirectory)), type_(std::move(type)),
      configuration_(std::move(configuration)), threads_(threads), timeline_(timeline) {}

// The extension is appended to the stem because replace_extension would cut a further dot:
// "photo.v2.png" gives "photo.v2.jpeg", not "photo.jpeg".
std::filesystem::path EngineRun::outputURL(const std::filesystem::path& source) const {
    std::filesystem::path name = source.stem();
    const std::string extension = type_.preferredFilenameExtension();
    if (!extension.empty())
        name += "." + extension;
    return outputDirectory_ / name;
}

BenchResult EngineRun::run() {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::filesystem::path> sources = InputWalk::supportedImages(inputs_);
    if (timeline_)
        timeline_->recordMoment("imported");

    // One char for each file lets workers write neighbouring flags without a lock. vector<bool>
    // packs flags into shared words, which would be a data race.
    std::vector<char> succeeded(sources.size(), 0);
    std::mutex printing;
    QThreadPool pool;
    pool.setMaxThreadCount(threads_);
    // Testing before decrementing lets the unsigned index reach 0 and stop: 3 sources give 2, 1,
    // 0.
    for (std::size_t position = sources.size(); position-- > 0;) {
        pool.start([&, position] {
            const auto& source = sources[position];
            const double started = Timeline::secondsSinceProcessStart();
            // Caught inside the task, since an exception must not leave a pool thread; one failed
            // file leaves the others running.
            try {
                ImageConverter::convert(source, outputURL(source), type_, configuration_);
                succeeded[position] = 1;
            } catch (const std::exception& error) {
                const std::lock_guard lock(printing);
                std::cout << "Conversion failed for " << source.filename().string() << ": " << error.what()
                          << std::endl;
            }
            if (timeline_)
                timeline_->recordFile(source, started, Timeline::secondsSinceProcessStart());
        });
    }
    // The tasks hold references to locals of this function, so it must not return earlier. The
    // clock stops before the size lookups below, keeping them out of the measured time.
    pool.waitForDone();
    const auto end = std::chrono::steady_clock::now();

    BenchResult result;
    result.files = std::int64_t(sources.size());
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.threads = threads_;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        result.bytesIn += fileSize(sources[i]);
        if (succeeded[i]) {
            ++result.converted;
            result.bytesOut += fileSize(outputURL(sources[i]));
        }
    }
    result.failed = result.files - result.converted;
    return result;
}
