#include "Marrowvane/model/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MemoryBudget, DescribesNeedsToTheNearestUnitAndKeepsWhatIsReserved) {
    EXPECT_EQ(MemoryBudget::describe(std::uint64_t(9.4 * (1 << 30))), "9 GB");
    EXPECT_EQ(MemoryBudget::describe(std::uint64_t{600} << 20), "600 MB");
    EXPECT_EQ(MemoryBudget::describe(0), "1 MB");

    MemoryBudget budget(1000);
    EXPECT_TRUE(budget.tryReserve(600));
    EXPECT_FALSE(budget.tryReserve(401));
    EXPECT_TRUE(budget.tryReserve(400));
    budget.release(600);
    EXPECT_EQ(budget.availableBytes(), 600u);
    EXPECT_FALSE(budget.fitsAlone(1001));
    EXPECT_GT(MemoryBudget::forThisMachine().totalBytes(), std::uint64_t{0});
}

} // namespace
