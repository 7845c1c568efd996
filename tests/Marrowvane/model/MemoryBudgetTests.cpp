/*
 * Checks the bookkeeping of a MemoryBudget with no conversion run around it: how a need is worded,
 * how reservations and releases change what is left, and how a blocked reservation ends. The
 * waiting test shares one budget between the test thread and helper threads, so each helper is
 * joined before the final counts are read.
 */
#include "Marrowvane/model/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

TEST(MemoryBudget, DescribesNeedsToTheNearestUnitAndKeepsWhatIsReserved) {
    EXPECT_EQ(MemoryBudget::describe(std::uint64_t(9.4 * (1 << 30))), "9 GB");
    EXPECT_EQ(MemoryBudget::describe(std::uint64_t{600} << 20), "600 MB");
    EXPECT_EQ(MemoryBudget::describe(0), "1 MB");

    MemoryBudget budget(1000);
    EXPECT_TRUE(budget.tryReserve(600));
    // With 600 of 1000 held, 401 is one too many and 400 fits exactly. The refused call must take
    // nothing, or the next would fail.
    EXPECT_FALSE(budget.tryReserve(401));
    EXPECT_TRUE(budget.tryReserve(400));
    budget.release(600);
    EXPECT_EQ(budget.availableBytes(), 600u);
    EXPECT_FALSE(budget.fitsAlone(1001));
    EXPECT_GT(MemoryBudget::forThisMachine()->totalBytes(), std::uint64_t{0});
}

// A pool thread waits for what another holds, and the batch's queue hears of the release.
TEST(MemoryBudget, AWaitEndsWhenTheMemoryIsGivenBackOrTheWorkIsNoLongerWanted) {
    MemoryBudget budget(1000);
    int releases = 0;
    const int token = budget.addReleaseListener([&] { ++releases; });
    ASSERT_TRUE(budget.tryReserve(800));

    std::atomic<bool> taken = false;
    std::thread waiter([&] { taken = budget.reserveWhenFree(500, [] { return false; }); });
    // Gives the waiter time to block: only 200 are free and it wants 500.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken) << "it took memory that was not there";
    budget.release(800);
    waiter.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(budget.availableBytes(), 500u);
    EXPECT_EQ(releases, 1);

    std::atomic<bool> wanted = true;
    bool tookUnwanted = true;
    // 600 exceeds the 500 left and nothing is released meanwhile, so only the changed answer of
    // the callback can end this wait.
    std::thread unwanted([&] { tookUnwanted = budget.reserveWhenFree(600, [&] { return !wanted.load(); }); });
    wanted = false;
    unwanted.join();
    EXPECT_FALSE(tookUnwanted);
    EXPECT_EQ(budget.availableBytes(), 500u) << "work given up holds nothing";

    EXPECT_FALSE(budget.reserveWhenFree(1001, [] { return false; })) << "a need beyond the whole budget never waits";
    budget.removeReleaseListener(token);
    budget.release(500);
    EXPECT_EQ(releases, 1);
}

} // namespace
