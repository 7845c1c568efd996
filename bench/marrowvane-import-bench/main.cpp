// marrowvane-import-bench: times one importURLs walk of the window model over the given
// files and folders (a generated tree: bench/make-import-tree) and prints one JSON line:
//   {"files":…,"to_import":…,"seconds":…,"peak_rss_mb":…}
// Run it on trees of 10,000 and 20,000 files to see how import time grows.
// Settings live in a throw-away store, never the user's.

#include "marrowvane-bench/BenchResult.h"

#include "Marrowvane/model/ViewModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/JSONCoding.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path input = std::filesystem::absolute(argv[i]);
        std::error_code error;
        if (!std::filesystem::exists(input, error)) {
            std::cerr << "marrowvane-import-bench: no such file or folder: " << input.string() << '\n';
            return 2;
        }
        inputs.push_back(input);
    }
    if (inputs.empty()) {
        std::cerr << "usage: marrowvane-import-bench INPUT...\n";
        return 2;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir store;
    if (!store.isValid()) {
        std::cerr << "marrowvane-import-bench: cannot create a folder for the settings store\n";
        return 1;
    }
    defaults::UserDefaults::resetStandardForTesting(store.filePath(QStringLiteral("settings.ini")));

    ViewModel model;
    QEventLoop loop;
    QObject::connect(&model, &ViewModel::importFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const auto start = std::chrono::steady_clock::now();
    QTimer::singleShot(0, &loop, [&] { model.importURLs(inputs); });
    loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    foundation::JSON json;
    json["files"] = model.files().size();
    json["to_import"] = model.progress().numberOfFilesToImport();
    json["seconds"] = std::round(seconds * 1000) / 1000;
    json["peak_rss_mb"] = std::round(BenchResult::peakResidentMegabytes() * 10) / 10;
    std::cout << json.dump() << std::endl;
    return 0;
}
