// marrowvane-bench: converts a batch through the application's own path without a
// window (or through the engine alone with --engine-only, or makes the grid's
// thumbnails with --thumbnails) and prints one JSON line with what it did. Settings live in a throw-away store, never the user's.

#include "marrowvane-bench/BenchOptions.h"
#include "marrowvane-bench/BenchSettings.h"
#include "marrowvane-bench/EngineRun.h"
#include "marrowvane-bench/ModelRun.h"
#include "marrowvane-bench/ThumbnailRun.h"
#include "marrowvane-bench/Timeline.h"
#include "marrowvane-bench/TypeLists.h"

#include "Marrowvane/model/ViewModel.h"
#include "platform/defaults/UserDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <fstream>
#include <iostream>

namespace {

BenchResult runBatch(const BenchOptions& options, Timeline* timeline) {
    QTemporaryDir store;
    if (!store.isValid())
        throw std::runtime_error("cannot create a folder for the settings store");
    defaults::UserDefaults::resetStandardForTesting(store.filePath(QStringLiteral("settings.ini")));

    ViewModel model;
    if (options.thumbnailPoints) {
        const int threads = options.threads.value_or(model.maxThreads());
        return ThumbnailRun(options.inputs, *options.thumbnailPoints, options.thumbnailScale, threads, timeline).run();
    }
    BenchSettings::apply(options, model);
    if (options.engineOnly) {
        // The model only supplies its settings and pool size here; none of its own work runs.
        EngineRun run(options.inputs, options.outputDirectory, model.fileType(), model.converterConfiguration(),
                      model.maxThreads(), timeline);
        return run.run();
    }
    return ModelRun(model, options.inputs, timeline).run();
}

// Writes the timeline where --timeline asked; a file that cannot be written is reported.
void writeTimeline(const Timeline& timeline, const std::filesystem::path& path) {
    std::ofstream out(path);
    timeline.write(out);
    if (!out)
        std::cerr << "marrowvane-bench: cannot write the timeline to " << path.string() << '\n';
}

} // namespace

int main(int argc, char** argv) {
    Timeline timeline;
    timeline.recordMoment("main");
    BenchOptions options;
    try {
        options = BenchOptions::parse(argc, argv);
    } catch (const BenchOptions::UsageError& error) {
        std::cerr << "marrowvane-bench: " << error.what() << '\n' << BenchOptions::usage();
        return 2;
    }
    if (options.listTypes) {
        TypeLists::print(std::cout);
        return 0;
    }

    // No window is ever shown; the offscreen platform keeps the run headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    timeline.recordMoment("application");
    try {
        const BenchResult result = runBatch(options, options.timelinePath ? &timeline : nullptr);
        timeline.recordMoment("finished");
        if (options.timelinePath)
            writeTimeline(timeline, *options.timelinePath);
        std::cout << result.jsonLine() << std::endl;
        return result.failed == 0 ? 0 : 1;
    } catch (const BenchOptions::UsageError& error) {
        std::cerr << "marrowvane-bench: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "marrowvane-bench: " << error.what() << '\n';
        return 1;
    }
}
