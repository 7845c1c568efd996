// The order, parallelism and memory of a conversion run, its Stop and its end.
//
// Everything here runs on the main thread except the body of convertFile, which
// runs on the pool and hands its end back with a queued call.

#include "Marrowvane/model/ConversionScheduler.h"

#include "Marrowvane/model/ConversionRun.h"
#include "Marrowvane/model/ConversionTask.h"
#include "Marrowvane/model/MemoryBudget.h"
#include "Marrowvane/model/PrintLine.h"
#include "MarrowvaneKit/ConversionMemory.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The body of one file's conversion, on a pool thread: nothing here touches the model.
// True when the file was written.
bool createFolderAndConvert(const ConversionScheduler::FileConverter& convert, const fs::path& source,
                            const fs::path& destination, const uti::UTType& type,
                            const ImageConverter::Configuration& configuration) {
    std::string failure;
    try {
        fs::create_directories(destination.parent_path());
        convert(source, destination, type, configuration);
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unknown error";
    }
    printLine("Conversion failed for " + source.filename().string() + ": " + failure);
    return false;
}

} // namespace

ConversionScheduler::ConversionScheduler(Owner owner, QObject* parent) : QObject(parent), owner_(std::move(owner)) {}

ConversionScheduler::~ConversionScheduler() {
    if (run_)
        run_->memory->removeReleaseListener(releaseListener_);
}

void ConversionScheduler::start(std::vector<ImageFile> files, std::vector<fs::path> outputURLs, uti::UTType type,
                                std::shared_ptr<ConversionTask> task, int threads) {
    if (isRunUnderWay()) {
        return;
    }
    std::shared_ptr<MemoryBudget> memory =
        memoryBudgetForTesting_ ? std::make_shared<MemoryBudget>(*memoryBudgetForTesting_) : MemoryBudget::shared();
    // Memory that previews give back lets a waiting file start; tried from the event loop.
    releaseListener_ = memory->addReleaseListener([guard = QPointer<ConversionScheduler>(this)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard && guard->run_ && !guard->run_->isStopped)
                    guard->startFilesThatFitMemory();
            },
            Qt::QueuedConnection);
    });
    run_ = std::make_shared<ConversionRun>(std::move(files), std::move(outputURLs), std::move(type), std::move(task),
                                           std::move(memory));

    threads = std::max(1, threads);
    pool_.setMaxThreadCount(threads);
    const std::size_t firstBatch = std::min(run_->size(), static_cast<std::size_t>(threads));
    for (std::size_t started = 0; started < firstBatch; ++started) {
        handOutNextFile();
    }
    if (run_->unfinished == 0) {
        endRun();
    }
}

void ConversionScheduler::handOutNextFile() {
    ConversionRun& run = *run_;
    const std::size_t position = run.nextPosition();
    ++run.nextIndex;
    ++run.unfinished;
    if (run.outputsBeingWritten.contains(run.outputURLs[position])) {
        run.waitingForOutput.push_back(position);
        return;
    }
    startFile(position);
}

void ConversionScheduler::startFile(std::size_t position) {
    ConversionRun& run = *run_;
    run.outputsBeingWritten.insert(run.outputURLs[position]);
    if (!run.waitingForMemory.empty() || !convertIfMemoryFits(position)) {
        run.waitingForMemory.push_back(position);
    }
}

bool ConversionScheduler::convertIfMemoryFits(std::size_t position) {
    ConversionRun& run = *run_;
    // Read as each file starts: a quality or size change during the run applies to
    // the files that start after it.
    const ImageConverter::Configuration configuration = owner_.configuration();
    const ImageFile& file = run.files[position];
    const std::uint64_t need =
        ConversionMemory::estimate(file.dimensions, run.type, configuration, file.referencedPixels);
    if (!run.memory->fitsAlone(need)) {
        failTooLargeFile(position, need);
        return true;
    }
    if (!run.memory->tryReserve(need)) {
        return false;
    }
    run.reservedMemory.emplace(position, need);
    convertFile(run.files[position], run.outputURLs[position], run.type, configuration,
                [this, file = run.files[position], position](bool converted) {
                    owner_.fileDone(file, converted);
                    fileFinished(position);
                });
    return true;
}

void ConversionScheduler::startFilesThatFitMemory() {
    ConversionRun& run = *run_;
    while (!run.waitingForMemory.empty() && convertIfMemoryFits(run.waitingForMemory.front())) {
        run.waitingForMemory.pop_front();
    }
}

void ConversionScheduler::failTooLargeFile(std::size_t position, std::uint64_t need) {
    const ConversionRun& run = *run_;
    // "HEIC image" names the type as "HEIC"; other languages' descriptions stay whole.
    QString typeName = run.type.localizedDescription();
    if (typeName.endsWith(QStringLiteral(" image"))) {
        typeName.chop(6);
    }
    printLine("Conversion failed for " + run.files[position].url.filename().string() + ": too large to convert to " +
              typeName.toStdString() + " on this machine: it needs about " + MemoryBudget::describe(need));
    // Finished from the event loop, as a converted file is, so a run of such files
    // neither recurses nor ends before all of them have been handed out.
    QMetaObject::invokeMethod(
        this,
        [this, file = run.files[position], position] {
            owner_.fileDone(file, false);
            fileFinished(position);
        },
        Qt::QueuedConnection);
}

void ConversionScheduler::fileFinished(std::size_t position) {
    ConversionRun& run = *run_;
    --run.unfinished;
    run.outputsBeingWritten.erase(run.outputURLs[position]);
    if (!run.firstFinishedOutputFolder) {
        run.firstFinishedOutputFolder = run.outputURLs[position].parent_path();
    }
    if (const auto reserved = run.reservedMemory.find(position); reserved != run.reservedMemory.end()) {
        run.memory->release(reserved->second);
        run.reservedMemory.erase(reserved);
    }

    for (auto waiting = run.waitingForOutput.begin(); waiting != run.waitingForOutput.end();) {
        if (run.outputsBeingWritten.contains(run.outputURLs[*waiting])) {
            ++waiting;
            continue;
        }
        const std::size_t next = *waiting;
        waiting = run.waitingForOutput.erase(waiting);
        startFile(next);
    }

    // The one place a Stop is noticed: a file has finished and others wait to start.
    if (!run.isStopped && run.hasFilesToHandOut()) {
        if (run.task->isCancelled()) {
            run.isStopped = true;
            owner_.runStopped();
        } else {
            handOutNextFile();
        }
    }
    // Files still waiting for memory after a Stop stay listed, unconverted.
    if (run.isStopped) {
        for (const std::size_t waiting : run.waitingForMemory) {
            run.outputsBeingWritten.erase(run.outputURLs[waiting]);
            --run.unfinished;
        }
        run.waitingForMemory.clear();
    } else {
        startFilesThatFitMemory();
    }

    if (run.unfinished == 0) {
        endRun();
    }
}

void ConversionScheduler::endRun() {
    // Dropped first, so the owner's end step may start the next run.
    const std::shared_ptr<ConversionRun> run = std::exchange(run_, nullptr);
    run->memory->removeReleaseListener(releaseListener_);
    if (run->isStopped) {
        run->task->finish();
        return;
    }
    owner_.runCompleted(CompletedRun{run->task, run->size(), run->firstFinishedOutputFolder});
}

void ConversionScheduler::convertFile(const ImageFile& file, const fs::path& outputURL, const uti::UTType& type,
                                      const ImageConverter::Configuration& configuration,
                                      std::function<void(bool converted)> finished) {
    FileConverter convert = fileConverter_ ? fileConverter_ : FileConverter(&ImageConverter::convert);
    pool_.start([this, convert = std::move(convert), file, outputURL, type, configuration,
                 finished = std::move(finished)] {
        const bool converted = createFolderAndConvert(convert, file.url, outputURL, type, configuration);
        QMetaObject::invokeMethod(
            this,
            [finished, converted] {
                if (finished) {
                    finished(converted);
                }
            },
            Qt::QueuedConnection);
    });
}

void ConversionScheduler::setFileConverter(FileConverter converter) { fileConverter_ = std::move(converter); }

void ConversionScheduler::setMemoryBudgetForTesting(std::uint64_t bytes) { memoryBudgetForTesting_ = bytes; }
