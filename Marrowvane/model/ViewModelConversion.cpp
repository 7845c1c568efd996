// The conversion run: starting it behind the overwrite questions and folder access,
// Stop, and the end step of a complete run. The files themselves are handed out by
// the model's ConversionScheduler. Everything here runs on the main thread.

#include "Marrowvane/model/ViewModel.h"

#include "Marrowvane/model/ConversionTask.h"
#include "Marrowvane/model/DirectoryPermissionManager.h"
#include "Marrowvane/model/FileConflict.h"
#include "Marrowvane/model/OverwriteAction.h"
#include "Marrowvane/model/PrintLine.h"
#include "Marrowvane/resources/Sound.h"
#include "platform/appkit/DesktopWorkspace.h"
#include "platform/bookmarks/Bookmarks.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Completed runs between review requests.
constexpr qint64 kRunsPerReviewRequest = 5;
constexpr auto kReviewRequestDelay = 2s;

} // namespace

void ViewModel::startConversion() {
    if (isRunUnderWay() || isTerminating_) {
        return;
    }
    setComparingFile(std::nullopt);
    // The questions run nested event loops, in which an import may list more files and
    // the application may be told to quit: only the files asked about are converted.
    const std::vector<ImageFile> asked = files();
    const auto answers = resolveConflicts(findConflicts());
    if (isRunUnderWay() || isTerminating_) {
        return;
    }
    const std::unordered_set<ImageFile> wereAsked(asked.begin(), asked.end());
    std::vector<ImageFile> runFiles = filesToConvert(answers);
    std::erase_if(runFiles, [&](const ImageFile& file) { return !wereAsked.contains(file); });
    if (runFiles.empty()) {
        return;
    }
    const OutputDestination destination = outputDestination();
    if (destination.isSourceDirectory()) {
        startSourceDirectoryRun(runFiles);
    } else {
        startCustomDirectoryRun(runFiles, destination.bookmarkData);
    }
}

void ViewModel::startSourceDirectoryRun(const std::vector<ImageFile>& runFiles) {
    std::set<fs::path> folders;
    for (const ImageFile& file : runFiles) {
        folders.insert(outputDirectory(file));
    }
    if (directoryPermissionManager().startAccessing(folders)) {
        auto task = std::make_shared<ConversionTask>();
        task->setCompletion([this] { directoryPermissionManager().stopAccessingAll(); });
        runConversion(runFiles, std::move(task));
        return;
    }
    // Asks for the folders of every listed file, not only of this run's.
    if (!directoryPermissionManager().requestAccess(outputDirectories())) {
        return;
    }
    // requestAccess has nothing to ask for a folder whose bookmark is good but whose
    // access the system refuses; starting over again would ask nothing and repeat.
    if (isStartingOverForAccess_) {
        printLine("Failed to start accessing output folders");
        directoryPermissionManager().stopAccessingAll();
        return;
    }
    isStartingOverForAccess_ = true;
    const auto resetStartOver = qScopeGuard([this] { isStartingOverForAccess_ = false; });
    startConversion();
}

void ViewModel::startCustomDirectoryRun(const std::vector<ImageFile>& runFiles, const QByteArray& bookmarkData) {
    bookmarks::ResolvedBookmark resolved;
    try {
        resolved = bookmarks::resolveBookmark(bookmarkData);
    } catch (const std::exception& error) {
        printLine(std::string("Failed to resolve custom directory bookmark: ") + error.what());
        chooseOutputDirectoryAndStartOver();
        return;
    }
    if (resolved.isStale || !bookmarks::startAccessing(resolved.url)) {
        chooseOutputDirectoryAndStartOver();
        return;
    }
    // Output paths come from the folder stored in the setting; the resolved folder
    // serves only to hold access while the run writes.
    auto task = std::make_shared<ConversionTask>();
    task->setCompletion([folder = resolved.url] { bookmarks::stopAccessing(folder); });
    runConversion(runFiles, std::move(task));
}

void ViewModel::chooseOutputDirectoryAndStartOver() {
    if (chooseOutputDirectory()) {
        startConversion();
    }
}

void ViewModel::stopConversion() {
    if (task_) {
        task_->cancel();
    }
    directoryPermissionManager().stopAccessingAll();
}

void ViewModel::runConversion(const std::vector<ImageFile>& runFiles) {
    if (isRunUnderWay()) {
        return;
    }
    runConversion(runFiles, std::make_shared<ConversionTask>());
}

void ViewModel::runConversion(const std::vector<ImageFile>& runFiles, std::shared_ptr<ConversionTask> task) {
    if (isTerminating_) {
        return;
    }
    task_ = task;
    setDoneFiles({});
    setWindowState(WindowState::converting);
    progress().setIsConverting(true);
    progress().setNumberOfFilesToConvert(static_cast<qint64>(runFiles.size()));
    progress().setNumberOfFilesConverted(0);
    progress().setNumberOfFilesFailed(0);
    progress().setHasEndedRun(false);

    // Names and type are fixed here: changing the output type during the run does
    // not change what this run writes.
    const uti::UTType type = fileType();
    scheduler_->start(runFiles, runOutputURLs(runFiles, type), type, std::move(task), maxThreads());
}

std::vector<fs::path> ViewModel::runOutputURLs(const std::vector<ImageFile>& runFiles, const uti::UTType& type) const {
    // Numbered over the whole list, as the overwrite questions saw it: a file whose
    // namesake was skipped keeps the numbered name, never the one the user kept.
    std::vector<ImageFile> planned = files();
    const std::unordered_set<ImageFile> listed(planned.begin(), planned.end());
    for (const ImageFile& file : runFiles) {
        if (!listed.contains(file)) {
            planned.push_back(file);
        }
    }
    const std::vector<fs::path> plannedURLs = outputURLs(planned, type);
    std::unordered_map<ImageFile, fs::path> urlOf;
    for (std::size_t index = 0; index < planned.size(); ++index) {
        urlOf.try_emplace(planned[index], plannedURLs[index]);
    }

    std::vector<fs::path> urls;
    urls.reserve(runFiles.size());
    for (const ImageFile& file : runFiles) {
        urls.push_back(urlOf.at(file));
        if (urls.back() != outputURL(file, type)) {
            printLine("Output name " + outputURL(file, type).filename().string() +
                      " is taken by another file of this run: " + file.url.string() + " is written as " +
                      urls.back().filename().string());
        }
    }
    return urls;
}

void ViewModel::runStopped() {
    progress().setIsConverting(false);
    progress().setHasEndedRun(true);
    setWindowState(WindowState::stopped);
}

void ViewModel::completeRun(const ConversionScheduler::CompletedRun& run) {
    if (playSuccessSound_) {
        playSuccessSound_();
    } else {
        Sound::success().play();
    }
    if (isOpenOutputDirectoryAfterConversionEnabled() && run.firstFinishedOutputFolder) {
        openOutputFolder(*run.firstFinishedOutputFolder);
    }
    progress().setIsConverting(false);
    progress().setHasEndedRun(true);
    setWindowState(WindowState::done);
    const qint64 conversions = numberOfConversions() + 1;
    setNumberOfConversions(conversions);
    setNumberOfFilesConverted(numberOfFilesConverted() + static_cast<qint64>(run.fileCount));

    // Folder access ends with the files, before the review wait, so a run started
    // during that wait keeps its own access.
    run.task->finish();
    requestReviewIfNeeded(conversions);
}

void ViewModel::openOutputFolder(const fs::path& folder) {
    if (!bookmarks::startAccessing(folder)) {
        return;
    }
    workspace().open(folder);
    bookmarks::stopAccessing(folder);
}

void ViewModel::requestReviewIfNeeded(qint64 numberOfConversions) {
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        return;
    }
    if (numberOfConversions < kRunsPerReviewRequest || numberOfConversions % kRunsPerReviewRequest != 0) {
        return;
    }
    if (lastVersionPromptedForReview() == version) {
        return;
    }
    const auto raise = [this, version] {
        setShouldRequestReview(true);
        setLastVersionPromptedForReview(version);
    };
    if (delayedCall_) {
        delayedCall_(kReviewRequestDelay, raise);
    } else {
        QTimer::singleShot(kReviewRequestDelay, this, raise);
    }
}

void ViewModel::convertFile(const ImageFile& file, const fs::path& outputURL, const uti::UTType& type,
                            const ImageConverter::Configuration& configuration) {
    scheduler_->convertFile(file, outputURL, type, configuration, [this, file](bool) { markFileDone(file); });
}

void ViewModel::applicationWillTerminate() { isTerminating_ = true; }

void ViewModel::waitForRunningConversions() {
    applicationWillTerminate();
    scheduler_->waitForRunningFiles();
}

void ViewModel::markFileDone(const ImageFile& file) {
    removeFile(file);
    // Appended in place: a copy per finished file would cost quadratic time in long runs.
    doneFiles_.push_back(file);
    emit doneFilesChanged();
    progress().setNumberOfFilesConverted(progress().numberOfFilesConverted() + 1);
}

void ViewModel::setFileConverter(FileConverter converter) { scheduler_->setFileConverter(std::move(converter)); }

void ViewModel::setDelayedCall(DelayedCall delayedCall) { delayedCall_ = std::move(delayedCall); }

void ViewModel::setSuccessSound(std::function<void()> play) { playSuccessSound_ = std::move(play); }

void ViewModel::setWorkspace(std::shared_ptr<appkit::Workspace> workspace) { workspace_ = std::move(workspace); }

appkit::Workspace& ViewModel::workspace() {
    if (!workspace_) {
        workspace_ = std::make_shared<appkit::DesktopWorkspace>();
    }
    return *workspace_;
}

void ViewModel::setMaxThreadsForTesting(int maxThreads) { maxThreads_ = maxThreads; }

void ViewModel::setMemoryBudgetForTesting(std::uint64_t bytes) { scheduler_->setMemoryBudgetForTesting(bytes); }
