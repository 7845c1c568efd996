#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// The grid's background work handed to a pool in batches. Every job added while the
// main thread handles one event (a scroll step, a resize) is queued under one lock when
// that event is done, and only as many pool threads are woken as jobs were added, up to
// the pool's size; threads already running take the next job without being woken.
// Jobs run highest priority first, in the order added within a priority; a job whose
// flag is set by the time it would start is dropped. What a job hands back runs on the
// main thread: everything finished since the last hand-over in one queued call, at
// most `maxDeliveriesPerCall` of them, the rest in the next, so one pass of the event
// loop does a bounded amount of it whatever arrives at once. The threads that run jobs
// run at a lower scheduling priority than the main thread.
class WorkQueue : public QObject {
    Q_OBJECT
public:
    // Runs on a pool thread; what it returns (if anything) runs on the main thread.
    using Job = std::function<std::function<void()>()>;

    static constexpr int maxDeliveriesPerCall = 24;
    // The scheduling niceness of the threads that run the jobs (the main thread's is 0).
    static constexpr int threadNiceness = 10;

    explicit WorkQueue(QThreadPool& pool, QObject* parent = nullptr);
    // Queued jobs are dropped; running ones finish, and what they hand back is dropped.
    ~WorkQueue() override;

    void add(int priority, std::shared_ptr<std::atomic<bool>> cancelled, Job job);
    // Drops every job not started yet.
    void clear();

    // How many times pool threads were started for jobs; for tests and benchmarks.
    int threadStarts() const;

    // What the pool threads share with the queue; it lives while any of them runs.
    struct State;

private:
    void flush();
    std::shared_ptr<State> state_;
    bool flushQueued_ = false;
};
