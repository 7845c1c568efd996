#include "Marrowvane/model/PreviewService.h"

#include "Marrowvane/model/MemoryBudget.h"
#include "Marrowvane/model/WorkPools.h"
#include "MarrowvaneKit/ConversionMemory.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <mutex>

struct PreviewService::Job {
    std::uint64_t generation;
    ImageFile file;
    ViewModel::Configuration configuration;
    Lane lane;
    int priority;
    Prepare prepare;

    bool makesSameAs(const Job& other) const { return file == other.file && configuration == other.configuration; }
};

// One receiver's requests. The fields above the mutex belong to the main thread; the
// pool threads touch only those below it, and only while holding it.
struct PreviewService::Line {
    Receive receive;
    Options options;
    // The file asked for in this step, until the step ends.
    std::optional<ImageFile> asked;
    // The newest request; a result of any other is dropped.
    std::uint64_t newest = 0;
    // The request whose successful result the receiver was given last.
    std::optional<Job> received;

    std::mutex mutex;
    bool isOpen = true;
    // The newest request while its conversion has not started.
    std::optional<Job> waiting;
    // Whether a pool task is queued that will take `waiting` when it starts.
    bool isQueued = false;
    // The conversion under way for the newest request (or for one that could not be
    // abandoned); the next one starts when it has ended.
    std::optional<Job> running;
    // A conversion still running whose result nobody wants: its lane has been lent a
    // thread until it ends, so the newest request need not wait for it.
    std::optional<Job> abandoned;
};

namespace {

// Threads lent to each lane while abandoned conversions finish.
std::atomic<int>& lentThreads(PreviewService::Lane lane) {
    static std::atomic<int> lent[2];
    return lent[lane == PreviewService::Lane::compare ? 1 : 0];
}

std::uint64_t nextGeneration() {
    static std::uint64_t generation = 0; // main thread only
    return ++generation;
}

} // namespace

PreviewService::PreviewService(const ViewModel& model, QObject* parent)
    : QObject(parent), model_(model),
      makePreview_([](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration& options) {
          return ImageFile::Preview(file, type, options);
      }) {
    settling_.setSingleShot(true);
    settling_.setInterval(settleTime);
    // Connected before any view: the timer runs before the views ask again.
    connect(&model_, &ViewModel::conversionSettingsChanged, &settling_, qOverload<>(&QTimer::start));
    connect(&settling_, &QTimer::timeout, this, &PreviewService::handOut);
}

PreviewService::~PreviewService() {
    // Nothing is waited for: queued conversions find their line closed and return,
    // running ones finish into a line nobody reads.
    for (auto& [receiver, line] : lines_) {
        std::lock_guard lock(line->mutex);
        line->isOpen = false;
        line->waiting.reset();
        abandonRunning(*line);
    }
}

bool PreviewService::abandonRunning(Line& line) {
    if (!line.running || line.abandoned)
        return false; // at most one a line, so superseded work cannot pile up
    QThreadPool& lanePool = pool(line.running->lane);
    std::atomic<int>& lent = lentThreads(line.running->lane);
    // At most the lane's own thread count lent in all: memory stays bounded.
    if (lent.fetch_add(1) >= lanePool.maxThreadCount()) {
        --lent;
        return false;
    }
    line.abandoned = std::exchange(line.running, std::nullopt);
    lanePool.releaseThread();
    return true;
}

QThreadPool& PreviewService::pool(Lane lane) {
    return lane == Lane::compare ? WorkPools::compare() : WorkPools::previews();
}

void PreviewService::waitForDone() {
    WorkPools::previews().waitForDone();
    WorkPools::compare().waitForDone();
}

std::shared_ptr<PreviewService::Line> PreviewService::lineOf(QObject& receiver) {
    auto& line = lines_[&receiver];
    if (!line) {
        line = std::make_shared<Line>();
        connect(&receiver, &QObject::destroyed, this, [this, key = &receiver] {
            const auto found = lines_.find(key);
            if (found == lines_.end())
                return;
            {
                std::lock_guard lock(found->second->mutex);
                found->second->isOpen = false;
                found->second->waiting.reset();
                abandonRunning(*found->second);
            }
            found->second->asked.reset();
            lines_.erase(found);
        });
    }
    return line;
}

void PreviewService::request(QObject& receiver, const ImageFile& file, Receive receive, Options options) {
    std::shared_ptr<Line> line = lineOf(receiver);
    line->receive = std::move(receive);
    line->options = std::move(options);
    line->asked = file;
    // Results of older requests that arrive before this one is handed out are dropped too.
    line->newest = 0;
    if (std::find(asked_.begin(), asked_.end(), line) == asked_.end())
        asked_.push_back(line);
    // The rest of this step may change more settings: hand out once it has ended.
    if (!std::exchange(isHandOutScheduled_, true))
        QMetaObject::invokeMethod(this, &PreviewService::handOut, Qt::QueuedConnection);
}

void PreviewService::cancel(QObject& receiver) {
    const auto found = lines_.find(&receiver);
    if (found == lines_.end())
        return;
    Line& line = *found->second;
    line.asked.reset();
    line.newest = 0;
    std::lock_guard lock(line.mutex);
    line.waiting.reset();
    abandonRunning(line);
}

void PreviewService::handOut() {
    isHandOutScheduled_ = false;
    if (settling_.isActive())
        return; // handed out when the settings have rested
    const ViewModel::Configuration configuration = model_.configuration();
    for (const std::shared_ptr<Line>& line : std::exchange(asked_, {})) {
        if (!line->asked)
            continue; // cancelled in the same step
        Job job{nextGeneration(), *std::exchange(line->asked, std::nullopt), configuration,
                line->options.lane, line->options.priority, line->options.prepare};
        std::lock_guard lock(line->mutex);
        if (!line->isOpen)
            continue;
        if (line->waiting && line->waiting->makesSameAs(job))
            continue;
        const bool isRunning = line->running && line->running->makesSameAs(job);
        if (isRunning || (line->received && line->received->makesSameAs(job))) {
            // That result is on its way or already shown: older ones are dropped.
            line->newest = isRunning ? line->running->generation : line->received->generation;
            line->waiting.reset();
            if (!isRunning)
                abandonRunning(*line);
            continue;
        }
        line->newest = job.generation;
        line->waiting = std::move(job);
        abandonRunning(*line);
        // A queued task takes the newest request when it starts; a running
        // conversion queues one when it ends.
        if (!line->isQueued && !line->running)
            queue(line, makePreview_, started_);
    }
}

void PreviewService::queue(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                           const std::shared_ptr<std::atomic<int>>& started) {
    line->isQueued = true;
    pool(line->waiting->lane)
        .start([line, make, started] { run(line, make, started); }, line->waiting->priority);
}

void PreviewService::run(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                         const std::shared_ptr<std::atomic<int>>& started) {
    std::optional<Job> job;
    {
        std::lock_guard lock(line->mutex);
        line->isQueued = false;
        if (!line->isOpen || !line->waiting)
            return;
        job = std::exchange(line->waiting, std::nullopt);
        line->running = job;
    }
    // Memory first, from the budget the batch shares: waiting ends when the receiver
    // goes or asks for something newer, so work nobody wants never holds any.
    const std::uint64_t need = ConversionMemory::estimate(job->file.dimensions, job->configuration.fileType,
                                                          job->configuration.converter, job->file.referencedPixels);
    const std::shared_ptr<MemoryBudget>& budget = MemoryBudget::shared();
    if (!budget->fitsAlone(need)) {
        Result tooLarge;
        tooLarge.failure = "too large to preview on this machine: it needs about " + MemoryBudget::describe(need);
        finishRun(line, make, started, std::move(*job), std::move(tooLarge));
        return;
    }
    if (!budget->reserveWhenFree(need, [&line, generation = job->generation] {
            std::lock_guard lock(line->mutex);
            // Abandoned, or a newer request waits: nobody wants this one any more.
            return !line->isOpen || line->waiting.has_value() || !line->running ||
                   line->running->generation != generation;
        })) {
        finishRun(line, make, started, std::move(*job), std::nullopt);
        return;
    }
    const MemoryReservation reservation(budget, need);
    ++*started;
    Result result = convert(*job, make, job->prepare);
    finishRun(line, make, started, std::move(*job), std::move(result));
}

void PreviewService::finishRun(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                               const std::shared_ptr<std::atomic<int>>& started, Job job,
                               std::optional<Result> result) {
    {
        std::lock_guard lock(line->mutex);
        if (line->abandoned && line->abandoned->generation == job.generation) {
            line->abandoned.reset();
            --lentThreads(job.lane);
            pool(job.lane).reserveThread(); // the thread lent for it goes back
        } else {
            line->running.reset();
        }
        if (line->isOpen && line->waiting && !line->isQueued && !line->running)
            queue(line, make, started);
    }
    if (!result)
        return; // given up while waiting for memory: nobody wants it
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [line, job = std::move(job), result = std::move(*result)] { deliver(line, job, result); },
            Qt::QueuedConnection);
}

// The one place a preview conversion runs.
PreviewService::Result PreviewService::convert(const Job& job, const PreviewMaker& make, const Prepare& prepare) {
    Result result;
    try {
        result.preview = make(job.file, job.configuration.fileType, job.configuration.converter);
        if (prepare)
            result.prepared = prepare(*result.preview);
    } catch (const std::exception& error) {
        // A file that cannot be converted has no preview and says why; nothing is printed.
        result = {};
        result.failure = error.what();
    } catch (...) {
        result = {};
        result.failure = "Unknown error";
    }
    return result;
}

void PreviewService::deliver(const std::shared_ptr<Line>& line, const Job& job, Result result) {
    {
        std::lock_guard lock(line->mutex);
        if (!line->isOpen)
            return;
    }
    if (job.generation != line->newest)
        return;
    line->received = result.preview ? std::optional<Job>(job) : std::nullopt;
    // A copy: the receiver may ask again, or go away, while it takes the result.
    const Receive receive = line->receive;
    if (receive)
        receive(std::move(result));
}
