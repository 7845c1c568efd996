#include "marrowvane-bench/ModelRun.h"

#include "Marrowvane/model/OverwriteAlerts.h"
#include "Marrowvane/model/ViewModel.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "platform/appkit/ScriptedAlertPresenter.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <mutex>

namespace {

std::int64_t fileSize(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : std::int64_t(size);
}

// The outputs the engine wrote, recorded from the pool threads.
struct WrittenOutputs {
    std::mutex mutex;
    std::vector<std::filesystem::path> paths;
};

} // namespace

ModelRun::ModelRun(ViewModel& model, std::vector<std::filesystem::path> inputs, Timeline* timeline)
    : model_(model), inputs_(std::move(inputs)), timeline_(timeline) {}

BenchResult ModelRun::run() {
    // The engine's convert as the run calls it, noting each output that was written;
    // failures pass through unchanged, so the run prints them as it always does.
    auto written = std::make_shared<WrittenOutputs>();
    model_.setFileConverter([written, timeline = timeline_](const std::filesystem::path& source,
                                                            const std::filesystem::path& destination,
                                                            const uti::UTType& type,
                                                            const ImageConverter::Configuration& configuration) {
        const double started = Timeline::secondsSinceProcessStart();
        // A failed file is recorded too: its time was spent all the same.
        const auto record = qScopeGuard([&] {
            if (timeline)
                timeline->recordFile(source, started, Timeline::secondsSinceProcessStart());
        });
        ImageConverter::convert(source, destination, type, configuration);
        const std::lock_guard lock(written->mutex);
        written->paths.push_back(destination);
    });
    // One answer serves both questions: button 0 is "Replace All" when several
    // outputs exist and "Replace" when one does.
    static_assert(OverwriteAlerts::multipleReplaceAll == 0 && OverwriteAlerts::singleReplace == 0);
    model_.setAlertPresenter(std::make_shared<appkit::ScriptedAlertPresenter>(std::deque<int>{0}));
    model_.setSuccessSound([] {});
    model_.setWorkspace(std::make_shared<appkit::RecordingWorkspace>());

    QEventLoop loop;
    const auto quitSoon = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
    std::vector<ImageFile> runFiles;
    bool imported = false;
    QObject::connect(&model_, &ViewModel::importFinished, &loop, [&] {
        if (imported)
            return;
        imported = true;
        if (timeline_)
            timeline_->recordMoment("imported");
        runFiles = model_.files();
        model_.startConversion();
        if (!model_.isRunUnderWay())
            quitSoon(); // nothing to convert
    });
    QObject::connect(&model_, &ViewModel::windowStateChanged, &loop, [&] {
        if (imported && (model_.windowState() == WindowState::done || model_.windowState() == WindowState::stopped))
            quitSoon();
    });

    const auto start = std::chrono::steady_clock::now();
    QTimer::singleShot(0, &loop, [&] { model_.importURLs(inputs_); });
    loop.exec();
    const auto end = std::chrono::steady_clock::now();

    BenchResult result;
    result.files = std::int64_t(runFiles.size());
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.threads = model_.maxThreads();
    for (const ImageFile& file : runFiles)
        result.bytesIn += fileSize(file.url);
    const std::lock_guard lock(written->mutex);
    result.converted = std::int64_t(written->paths.size());
    for (const auto& path : written->paths)
        result.bytesOut += fileSize(path);
    result.failed = result.files - result.converted;
    return result;
}
