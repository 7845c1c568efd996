#include "Marrowvane/main-window/grid/WorkQueue.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

struct WorkQueue::State {
    struct Entry {
        int priority = 0;
        quint64 order = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
        Job job;
    };
    // Heap order: the highest priority on top, the earliest added first within one.
    static bool runsLater(const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    }

    explicit State(QThreadPool& pool) : pool(pool) {}

    QThreadPool& pool;
    // Main thread only.
    std::vector<Entry> pending;
    quint64 nextOrder = 0;
    bool alive = true;

    std::mutex mutex;
    // Under the mutex.
    std::vector<Entry> queued; // a heap by runsLater
    int running = 0;           // pool threads taking jobs
    std::deque<std::function<void()>> finished;
    bool deliveryPosted = false;

    std::atomic<int> threadStarts{0};
};

namespace {

using State = std::shared_ptr<WorkQueue::State>;

void postDelivery(const State& state);

// On the main thread: hands over part of what finished, and asks for another pass
// when more is waiting.
void deliver(const State& state) {
    std::vector<std::function<void()>> batch;
    bool more = false;
    {
        std::lock_guard lock(state->mutex);
        while (!state->finished.empty() && int(batch.size()) < WorkQueue::maxDeliveriesPerCall) {
            batch.push_back(std::move(state->finished.front()));
            state->finished.pop_front();
        }
        more = !state->finished.empty();
        state->deliveryPosted = more;
    }
    if (more)
        postDelivery(state);
    if (!state->alive)
        return;
    for (auto& done : batch)
        done();
}

void postDelivery(const State& state) {
    std::weak_ptr<WorkQueue::State> weak = state;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (State state = weak.lock())
                deliver(state);
        },
        Qt::QueuedConnection);
}

// The pool's threads give way to the main thread: a step of scrolling is a few
// milliseconds of its CPU, which the thumbnail threads (and the image-service threads
// they start, which inherit the setting) would otherwise take turns with on a busy
// machine. Niceness is per thread on Linux and only ever raised here.
void yieldToTheMainThread() {
    thread_local bool done = false;
    if (std::exchange(done, true))
        return;
    const auto thread = id_t(::syscall(SYS_gettid));
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current < WorkQueue::threadNiceness)
        ::setpriority(PRIO_PROCESS, thread, WorkQueue::threadNiceness);
}

// On a pool thread: takes jobs until none is left.
void drain(const State& state) {
    yieldToTheMainThread();
    for (;;) {
        WorkQueue::State::Entry entry;
        {
            std::lock_guard lock(state->mutex);
            if (state->queued.empty()) {
                --state->running;
                return;
            }
            std::pop_heap(state->queued.begin(), state->queued.end(), WorkQueue::State::runsLater);
            entry = std::move(state->queued.back());
            state->queued.pop_back();
        }
        if (entry.cancelled && entry.cancelled->load())
            continue;
        std::function<void()> done = entry.job();
        if (!done)
            continue;
        bool post = false;
        {
            std::lock_guard lock(state->mutex);
            state->finished.push_back(std::move(done));
            post = !std::exchange(state->deliveryPosted, true);
        }
        if (post)
            postDelivery(state);
    }
}

} // namespace

WorkQueue::WorkQueue(QThreadPool& pool, QObject* parent) : QObject(parent), state_(std::make_shared<State>(pool)) {}

WorkQueue::~WorkQueue() {
    state_->alive = false;
    clear();
}

void WorkQueue::add(int priority, std::shared_ptr<std::atomic<bool>> cancelled, Job job) {
    state_->pending.push_back({priority, state_->nextOrder++, std::move(cancelled), std::move(job)});
    if (!std::exchange(flushQueued_, true))
        QMetaObject::invokeMethod(this, &WorkQueue::flush, Qt::QueuedConnection);
}

void WorkQueue::flush() {
    flushQueued_ = false;
    if (state_->pending.empty())
        return;
    int starts = 0;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& entry : state_->pending) {
            state_->queued.push_back(std::move(entry));
            std::push_heap(state_->queued.begin(), state_->queued.end(), State::runsLater);
        }
        const int idle = std::max(0, state_->pool.maxThreadCount() - state_->running);
        starts = std::min(int(state_->pending.size()), idle);
        state_->running += starts;
    }
    state_->pending.clear();
    state_->threadStarts += starts;
    for (int i = 0; i < starts; ++i)
        state_->pool.start([state = state_] { drain(state); });
}

void WorkQueue::clear() {
    state_->pending.clear();
    std::lock_guard lock(state_->mutex);
    state_->queued.clear();
}

int WorkQueue::threadStarts() const { return state_->threadStarts.load(); }
