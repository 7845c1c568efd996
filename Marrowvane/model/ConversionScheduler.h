#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <QObject>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConversionTask;
struct ConversionRun;

// Runs the files of one conversion run on a pool of its own: hands them out from
// the last to the first, at most `threads` at once, never two at once to one output
// path, and only as many as the run's memory budget holds. A Stop (the run's task
// cancelled) is noticed when a file finishes while others wait to start; files
// already converting always finish.
//
// Lives on the main thread, as its owner does; only the conversions run on the pool,
// and each end comes back through a queued call. What a run changes in the window's
// state its owner does, told through the Owner calls; the scheduler keeps only the
// working state of the run under way. Its destructor waits for the files still
// converting.
class ConversionScheduler : public QObject {
    Q_OBJECT

public:
    // The conversion of one file, called on a pool thread: ImageConverter::convert
    // unless replaced.
    using FileConverter = std::function<void(const std::filesystem::path& source,
                                             const std::filesystem::path& destination, const uti::UTType& type,
                                             const ImageConverter::Configuration& configuration)>;

    // What a run that was not stopped leaves for the end step.
    struct CompletedRun {
        std::shared_ptr<ConversionTask> task;
        std::size_t fileCount = 0;
        // The folder the file that finished first was written into.
        std::optional<std::filesystem::path> firstFinishedOutputFolder;
    };

    // The owner's side of a run, each called on the main thread.
    struct Owner {
        // The options of a file about to start, read as it starts.
        std::function<ImageConverter::Configuration()> configuration;
        // A file of the run has finished, converted (true) or failed.
        std::function<void(const ImageFile&, bool converted)> fileDone;
        // A Stop has been noticed: no further file starts, the running ones finish.
        std::function<void()> runStopped;
        // The last file of a run that was not stopped has finished.
        std::function<void(const CompletedRun&)> runCompleted;
    };

    explicit ConversionScheduler(Owner owner, QObject* parent = nullptr);
    ~ConversionScheduler() override;

    ConversionScheduler(const ConversionScheduler&) = delete;
    ConversionScheduler& operator=(const ConversionScheduler&) = delete;

    // Starts a run of `files`, written to `outputURLs` (same order) as `type`, and
    // returns once the first files are handed out. A stopped run finishes `task` when
    // its last converting file has; a completed one leaves that to runCompleted.
    // Nothing when a run is under way.
    void start(std::vector<ImageFile> files, std::vector<std::filesystem::path> outputURLs, uti::UTType type,
               std::shared_ptr<ConversionTask> task, int threads);
    // From the start of a run until its last file has finished.
    bool isRunUnderWay() const { return run_ != nullptr; }

    // Creates the output folder and converts one file on the pool, outside any run's
    // order and budget; `finished` follows on the main thread, told whether the file
    // was written. A failure is printed, never thrown.
    void convertFile(const ImageFile& file, const std::filesystem::path& outputURL, const uti::UTType& type,
                     const ImageConverter::Configuration& configuration,
                     std::function<void(bool converted)> finished);

    // Blocks until the files converting now have been written; their ends still come
    // through the event loop.
    void waitForRunningFiles() { pool_.waitForDone(); }

    void setFileConverter(FileConverter converter);
    // The memory each later run may hold at once, instead of half of what the machine
    // has available when the run starts.
    void setMemoryBudgetForTesting(std::uint64_t bytes);

private:
    void handOutNextFile();
    void startFile(std::size_t position);
    // Converts a started file when the memory budget has room for it, or fails it when
    // it needs more than the whole budget; false when it has to wait.
    bool convertIfMemoryFits(std::size_t position);
    void startFilesThatFitMemory();
    void failTooLargeFile(std::size_t position, std::uint64_t need);
    void fileFinished(std::size_t position);
    void endRun();

    Owner owner_;
    // shared_ptr: the type stays incomplete wherever the scheduler is destroyed.
    std::shared_ptr<ConversionRun> run_;
    FileConverter fileConverter_;
    std::optional<std::uint64_t> memoryBudgetForTesting_;
    int releaseListener_ = 0;
    // Declared last so it is destroyed first: its destructor waits for the files
    // still converting, whose work uses nothing else here.
    QThreadPool pool_;
};
