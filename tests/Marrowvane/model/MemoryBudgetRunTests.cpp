// The run's memory budget: files start only when their estimated need fits what the
// converting ones leave, in the order they were handed out, and a file that needs
// more than the whole budget fails with a line instead of starting.
#include "ConversionRunFixture.h"

#include "Marrowvane/model/MemoryBudget.h"
#include "MarrowvaneKit/ConversionMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

class MemoryBudgetRunTest : public ConversionRunFixture {
protected:
    // f0.png ... with the given pixel sizes, listed in that order.
    void listFilesOfSize(const std::vector<Size>& sizes) {
        std::vector<ImageFile> files;
        for (std::size_t index = 0; index < sizes.size(); ++index)
            files.emplace_back(photos / ("f" + std::to_string(index) + ".png"), 100, sizes[index]);
        model->setFiles(files);
        writeIntoChosenFolder();
    }
    std::uint64_t needOf(Size size) const {
        return ConversionMemory::estimate(size, model->fileType(), model->converterConfiguration());
    }
};

const Size large{6000, 4000};
const Size small{600, 400};

TEST_F(MemoryBudgetRunTest, FilesThatDoNotFitTogetherWaitInTheOrderTheyWereHandedOut) {
    model->setMaxThreadsForTesting(4);
    // Files start from the last: f3 (large) converts, f2 (large) does not fit beside it,
    // and the small f1 and f0 wait behind f2 although they would fit.
    listFilesOfSize({small, small, large, large});
    model->setMemoryBudgetForTesting(needOf(large) + needOf(large) / 2);

    model->startConversion();
    ASSERT_TRUE(waitForStarts(1));
    gate.release("f3.png");
    ASSERT_TRUE(waitForStarts(3));
    // f2 and f1 start together, in either order; f0 would not fit beside them.
    const std::vector<std::string> started = gate.started();
    EXPECT_EQ(started.front(), "f3.png");
    EXPECT_THAT(std::vector<std::string>(started.begin() + 1, started.end()),
                ::testing::UnorderedElementsAre("f2.png", "f1.png"));
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(gate.mostAtOnce(), 2);
    EXPECT_EQ(model->doneFiles().size(), 4u);
    EXPECT_EQ(model->windowState(), WindowState::done);
}

TEST_F(MemoryBudgetRunTest, AFileNeedingMoreThanTheBudgetFailsWithALineAndNeverStarts) {
    model->setMaxThreadsForTesting(2);
    model->setFileType(uti::UTType::png());
    listFilesOfSize({small, Size{23000, 23000}, small});
    model->setMemoryBudgetForTesting(std::uint64_t{2} << 30);
    const std::string expectedNeed = MemoryBudget::describe(needOf(Size{23000, 23000}));

    testing::internal::CaptureStdout();
    model->startConversion();
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("Conversion failed for f1.png: too large to convert to PNG on this machine: it needs "
                           "about " + expectedNeed + "\n"),
              std::string::npos)
        << printed;
    EXPECT_THAT(gate.started(), ::testing::UnorderedElementsAre("f2.png", "f0.png"));
    EXPECT_EQ(model->doneFiles().size(), 3u);
    EXPECT_EQ(model->windowState(), WindowState::done);
}

TEST_F(MemoryBudgetRunTest, AStopLeavesFilesWaitingForMemoryListedAndEndsTheRun) {
    model->setMaxThreadsForTesting(4);
    listFilesOfSize({large, large, large, large, large, large});
    model->setMemoryBudgetForTesting(needOf(large) + needOf(large) / 2);

    model->startConversion();
    ASSERT_TRUE(waitForStarts(1));
    model->stopConversion();
    gate.release("f5.png");
    ASSERT_TRUE(waitForRunEnd()) << "files waiting for memory kept the run open";

    EXPECT_THAT(gate.started(), ElementsAre("f5.png"));
    EXPECT_EQ(model->windowState(), WindowState::stopped);
    EXPECT_EQ(model->files().size(), 5u);
}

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
