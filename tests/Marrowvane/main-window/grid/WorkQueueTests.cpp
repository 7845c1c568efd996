#include "EventLoop.h"

#include "Marrowvane/main-window/grid/WorkQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace {

// A gate the jobs wait at until the test opens it, so what queues up while they run is seen.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        arrived_.notify_all();
        opened_.wait(lock, [&] { return open_; });
        --waiting_;
    }
    // Whether `count` jobs wait at the gate within a generous time.
    bool waitForWaiters(int count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    std::condition_variable arrived_;
    bool open_ = false;
    int waiting_ = 0;
};

class WorkQueueTest : public testing::Test {
protected:
    void SetUp() override { pool.setMaxThreadCount(2); }
    void TearDown() override {
        gate.open();
        pool.waitForDone();
    }

    // A job that waits at the gate, records its name, and hands `name` back to the main thread.
    WorkQueue::Job job(int name) {
        return [this, name]() -> std::function<void()> {
            {
                std::lock_guard lock(mutex);
                started.push_back(name);
            }
            gate.wait();
            {
                std::lock_guard lock(mutex);
                ran.push_back(name);
            }
            return [this, name] { delivered.push_back(name); };
        };
    }
    std::vector<int> ranSoFar() {
        std::lock_guard lock(mutex);
        return ran;
    }

    QThreadPool pool;
    Gate gate;
    std::mutex mutex;
    std::vector<int> started;
    std::vector<int> ran;
    std::vector<int> delivered; // main thread only
};

// A scroll step's many jobs wake no more threads than the pool has, and a job whose
// flag was set before it started never runs; the threads take the highest priority first.
TEST_F(WorkQueueTest, OneStepsJobsWakeAtMostThePoolAndRunByPriorityUnlessDropped) {
    WorkQueue queue(pool);
    std::vector<std::shared_ptr<std::atomic<bool>>> flags;
    for (int i = 0; i < 12; ++i) {
        flags.push_back(std::make_shared<std::atomic<bool>>(false));
        queue.add(i % 3, flags.back(), job(i));
    }
    // Dropped before they start: their tiles left the view.
    flags[2]->store(true);
    flags[5]->store(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.threadStarts(), 2);
    // The two threads each hold a job of priority 2 while the gate is shut.
    ASSERT_TRUE(gate.waitForWaiters(2));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::set<int>(started.begin(), started.end()), (std::set<int>{8, 11}));
    }
    gate.open();
    ASSERT_TRUE(runEventLoopUntil([&] { return delivered.size() == 10; }));
    pool.waitForDone();
    EXPECT_EQ(queue.threadStarts(), 2);
    const std::vector<int> order = ranSoFar();
    ASSERT_EQ(order.size(), 10u);
    // Every job but the dropped ones ran, in an order the two threads share between them.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 3, 4, 6, 7, 8, 9, 10, 11}));
}

// With one thread the order is the queue's own: priority, then the order added.
TEST_F(WorkQueueTest, OneThreadRunsTheJobsByPriorityThenInTheOrderAdded) {
    pool.setMaxThreadCount(1);
    WorkQueue queue(pool);
    for (int i = 0; i < 9; ++i)
        queue.add(i % 3, nullptr, job(i));
    gate.open();
    ASSERT_TRUE(runEventLoopUntil([&] { return delivered.size() == 9; }));
    EXPECT_EQ(ranSoFar(), (std::vector<int>{2, 5, 8, 1, 4, 7, 0, 3, 6}));
}

// Results that arrive together come back to the main thread a bounded number at a
// time, each pass of the event loop taking the next share.
TEST_F(WorkQueueTest, ResultsComeBackABoundedNumberPerPassOfTheEventLoop) {
    WorkQueue queue(pool);
    const int count = WorkQueue::maxDeliveriesPerCall * 2 + 5;
    for (int i = 0; i < count; ++i)
        queue.add(0, nullptr, job(i));
    gate.open();
    QCoreApplication::processEvents(); // queues the jobs
    pool.waitForDone();
    ASSERT_EQ(int(ranSoFar().size()), count);
    std::vector<std::size_t> perPass;
    while (int(delivered.size()) < count && perPass.size() < 100) {
        const std::size_t before = delivered.size();
        QCoreApplication::processEvents();
        perPass.push_back(delivered.size() - before);
    }
    ASSERT_EQ(int(delivered.size()), count);
    for (std::size_t n : perPass)
        EXPECT_LE(int(n), WorkQueue::maxDeliveriesPerCall);
    EXPECT_GE(perPass.size(), 3u);
}

// The main thread keeps its turn on a busy machine: jobs run at a lower priority.
TEST_F(WorkQueueTest, JobsRunAtALowerSchedulingPriorityThanTheMainThread) {
    WorkQueue queue(pool);
    std::atomic<int> niceness{-100};
    queue.add(0, nullptr, [&]() -> std::function<void()> {
        niceness = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
        return {};
    });
    gate.open();
    QCoreApplication::processEvents();
    pool.waitForDone();
    EXPECT_GE(niceness.load(), WorkQueue::threadNiceness);
    EXPECT_LT(::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid))), WorkQueue::threadNiceness);
}

// A queue that goes away drops what had not started and what finished too late.
TEST_F(WorkQueueTest, NothingQueuedRunsAndNothingIsHandedBackOnceTheQueueIsGone) {
    {
        WorkQueue queue(pool);
        for (int i = 0; i < 6; ++i)
            queue.add(0, nullptr, job(i));
        QCoreApplication::processEvents();
    }
    gate.open();
    pool.waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(ranSoFar().size(), 2u) << "only the jobs already taken by the two threads";
    EXPECT_TRUE(delivered.empty());
}

} // namespace
