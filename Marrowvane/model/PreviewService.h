#pragma once

#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <QObject>
#include <QTimer>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QThreadPool;

// The converted previews of one window: a file converted in memory with the model's
// output type and options, for the grid's tiles and the compare view.
//
// Each receiver (a tile, the compare view) has one line of requests, and its newest
// request wins:
// - A request names the file; the settings are read when the event-loop step that made
//   it ends, so the changes of one step (a new type that moves the size preset too)
//   make one conversion. After a change of the settings, requests are handed out only
//   once the settings have rested for settleTime, so a burst of quick changes (clicks
//   through the types on the way to the one wanted) converts only what it ends on.
// - A request replaced by a newer one before its conversion started never starts.
// - The engine cannot stop a conversion halfway. One that a newer request supersedes
//   runs on, abandoned: its lane is lent a thread until it ends, so the newest request
//   starts at once and the figures arrive as if the older choice had never been made.
//   A receiver has at most one abandoned conversion (and a lane at most its own thread
//   count of them); beyond that a newer request waits until the running one ends, and
//   then only the newest request made meanwhile is converted. Only the newest request's
//   result reaches the receiver. A request equal to the one running, or to the result
//   the receiver has, starts nothing.
// - Once the receiver is destroyed, or cancel() is called for it, nothing more starts
//   for it and nothing reaches it.
//
// Each conversion first takes its estimated memory (ConversionMemory) from the budget
// the batch shares (MemoryBudget::shared()), waiting on its pool thread until it fits;
// one that can never fit fails with that reason, and one given up while it waits
// (superseded, receiver gone) holds nothing.
//
// Conversions run on the process's preview pools (WorkPools), which nobody waits for:
// destroying the service or a receiver never blocks. A conversion holds copies of
// everything it uses, and its result is dropped when the receiver is gone.
class PreviewService : public QObject {
    Q_OBJECT
public:
    // A full conversion into memory; throws what the conversion throws. Called on pool threads.
    using PreviewMaker = std::function<ImageFile::Preview(const ImageFile& file, const uti::UTType& type,
                                                          const ImageConverter::Configuration& configuration)>;
    // Runs on the pool thread after a conversion that succeeded: what the receiver needs
    // made beside the preview (the compare view decodes its bytes for display).
    using Prepare = std::function<std::any(const ImageFile::Preview& preview)>;

    struct Result {
        // None when the conversion failed, and then why.
        std::optional<ImageFile::Preview> preview;
        std::optional<std::string> failure;
        // What Prepare made; empty without one, or when the conversion failed.
        std::any prepared;
    };
    // Called on the main thread with the newest request's result.
    using Receive = std::function<void(Result result)>;

    // The grid's pool, or the compare view's, which the grid's work never holds up.
    enum class Lane { grid, compare };

    struct Options {
        Lane lane = Lane::grid;
        // Orders the request among the lane's queued work; higher starts first.
        int priority = 0;
        Prepare prepare;
    };

    explicit PreviewService(const ViewModel& model, QObject* parent = nullptr);
    ~PreviewService() override;

    // Asks for the preview of `file` with the settings as they are when this step ends.
    // `receive` is called with the result unless a newer request of `receiver` supersedes it.
    void request(QObject& receiver, const ImageFile& file, Receive receive, Options options);
    // Drops what `receiver` asked for and has not received.
    void cancel(QObject& receiver);

    const PreviewMaker& previewMaker() const { return makePreview_; }
    // Tests and benchmarks decide what a conversion yields and when it finishes.
    void setPreviewMaker(PreviewMaker maker) { makePreview_ = std::move(maker); }

    // Whether requests wait for the end of their step or for the settings to rest;
    // for tests and benchmarks.
    bool hasRequestsToHandOut() const { return !asked_.empty(); }
    // Conversions started (the maker called) by this service so far.
    int conversionsStarted() const { return started_->load(); }

    static constexpr int settleTime = 250; // milliseconds

    static QThreadPool& pool(Lane lane);
    // Waits until both lanes' pools are idle; for tests and benchmarks only.
    static void waitForDone();

private:
    struct Line;
    struct Job;

    std::shared_ptr<Line> lineOf(QObject& receiver);
    void handOut();
    // Lends the line's lane a thread while its running conversion, no longer wanted,
    // finishes; false when the line or the lane has lent its share. The mutex is held.
    static bool abandonRunning(Line& line);
    // Queues a pool task for the line's waiting request; the line's mutex is held.
    static void queue(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                      const std::shared_ptr<std::atomic<int>>& started);
    static void run(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                    const std::shared_ptr<std::atomic<int>>& started);
    static Result convert(const Job& job, const PreviewMaker& make, const Prepare& prepare);
    // Ends a line's conversion: queues its newest request, and delivers `result`
    // unless the conversion was given up (none).
    static void finishRun(const std::shared_ptr<Line>& line, const PreviewMaker& make,
                          const std::shared_ptr<std::atomic<int>>& started, Job job, std::optional<Result> result);
    static void deliver(const std::shared_ptr<Line>& line, const Job& job, Result result);

    const ViewModel& model_;
    PreviewMaker makePreview_;
    std::unordered_map<QObject*, std::shared_ptr<Line>> lines_;
    // Lines with a request made in this step, handed out when it ends.
    std::vector<std::shared_ptr<Line>> asked_;
    bool isHandOutScheduled_ = false;
    // Runs from each change of the settings until they have rested for settleTime.
    QTimer settling_;
    std::shared_ptr<std::atomic<int>> started_ = std::make_shared<std::atomic<int>>(0);
};
