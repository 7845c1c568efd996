// The scheduler of a conversion run on its own: one output path written by one file
// at a time, and the memory budget: files start only when their estimated need fits
// what the converting ones leave, in the order they were handed out, and a file that
// needs more than the whole budget fails with a line instead of starting. The order,
// parallelism and Stop as the window's model shows them are in ConversionRunTests.
#include "EventLoop.h"
#include "GatedConverter.h"

#include "Marrowvane/model/ConversionScheduler.h"
#include "Marrowvane/model/ConversionTask.h"
#include "Marrowvane/model/MemoryBudget.h"
#include "MarrowvaneKit/ConversionMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// A scheduler whose conversions the test releases, and a record of what it told its
// owner. No file is read or written.
class ConversionSchedulerTest : public ::testing::Test {
protected:
    ConversionSchedulerTest() { scheduler.setFileConverter(gate.converter()); }
    ~ConversionSchedulerTest() override {
        // Blocked conversions must end before the scheduler's pool waits for them.
        gate.releaseAll();
    }

    ConversionScheduler::Owner owner() {
        return {
            .configuration = [this] { return configuration; },
            .fileDone = [this](const ImageFile& file, bool) { done.push_back(file.url.filename().string()); },
            .runStopped = [this] { ++stops; },
            .runCompleted = [this](const ConversionScheduler::CompletedRun& run) { completed = run; },
        };
    }

    // f0.png ... with the given pixel sizes, each written to out/fN.heic.
    static std::vector<ImageFile> filesOfSize(const std::vector<Size>& sizes) {
        std::vector<ImageFile> files;
        for (std::size_t index = 0; index < sizes.size(); ++index)
            files.emplace_back("/photos/f" + std::to_string(index) + ".png", 100, sizes[index]);
        return files;
    }
    void start(const std::vector<ImageFile>& files, int threads) {
        std::vector<fs::path> outputURLs;
        for (const ImageFile& file : files)
            outputURLs.push_back(fs::path("/out") / file.url.filename().replace_extension(type.preferredFilenameExtension()));
        scheduler.start(files, outputURLs, type, task, threads);
    }

    std::uint64_t needOf(Size size) const { return ConversionMemory::estimate(size, type, configuration); }
    bool waitForStarts(std::size_t count) {
        return runEventLoopUntil([&] { return gate.started().size() >= count; });
    }
    bool waitForEnd() {
        return runEventLoopUntil([&] { return !scheduler.isRunUnderWay(); });
    }

    GatedConverter gate;
    uti::UTType type = uti::UTType::heic();
    // The model's defaults: the long edge to 1024 pixels.
    ImageConverter::Configuration configuration{ResizeMode::maxLongEdge, PixelSize::custom(1024), 0.8, false};
    std::shared_ptr<ConversionTask> task = std::make_shared<ConversionTask>();
    std::vector<std::string> done;
    int stops = 0;
    std::optional<ConversionScheduler::CompletedRun> completed;
    ConversionScheduler scheduler{owner()};
};

const Size large{6000, 4000};
const Size small{600, 400};

TEST_F(ConversionSchedulerTest, AFileListedTwiceIsWrittenByOneConversionAtATime) {
    const std::vector<ImageFile> files = filesOfSize({small});
    start({files[0], files[0]}, 4);
    ASSERT_TRUE(waitForStarts(1));
    gate.release("f0.png");
    ASSERT_TRUE(waitForEnd());

    EXPECT_THAT(gate.events(), ElementsAre("start f0.png", "end f0.png", "start f0.png", "end f0.png"));
    EXPECT_THAT(done, ElementsAre("f0.png", "f0.png"));
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(completed->fileCount, 2u);
    EXPECT_EQ(completed->firstFinishedOutputFolder, fs::path("/out"));
    EXPECT_EQ(completed->task, task);
    EXPECT_FALSE(task->isFinished()) << "a complete run's task ends with the owner's end step";
}

TEST_F(ConversionSchedulerTest, FilesThatDoNotFitTogetherWaitInTheOrderTheyWereHandedOut) {
    // Files start from the last: f3 (large) converts, f2 (large) does not fit beside it,
    // and the small f1 and f0 wait behind f2 although they would fit. Once f3 is done,
    // f2 and f1 fit together and f0 does not fit beside them.
    scheduler.setMemoryBudgetForTesting(needOf(large) + needOf(large) / 2);
    start(filesOfSize({small, small, large, large}), 4);
    ASSERT_TRUE(waitForStarts(1));
    gate.release("f3.png");
    ASSERT_TRUE(waitForStarts(3));
    // f2 and f1 start together, in either order; f0 would not fit beside them.
    const std::vector<std::string> started = gate.started();
    EXPECT_EQ(started.front(), "f3.png");
    EXPECT_THAT(std::vector<std::string>(started.begin() + 1, started.end()), UnorderedElementsAre("f2.png", "f1.png"));
    gate.releaseAll();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gate.mostAtOnce(), 2);
    EXPECT_EQ(done.size(), 4u);
    EXPECT_TRUE(completed.has_value());
    EXPECT_EQ(stops, 0);
}

TEST_F(ConversionSchedulerTest, AFileNeedingMoreThanTheBudgetFailsWithALineAndNeverStarts) {
    type = uti::UTType::png();
    scheduler.setMemoryBudgetForTesting(std::uint64_t{2} << 30);
    const std::string expectedNeed = MemoryBudget::describe(needOf(Size{23000, 23000}));

    testing::internal::CaptureStdout();
    start(filesOfSize({small, Size{23000, 23000}, small}), 2);
    gate.releaseAll();
    ASSERT_TRUE(waitForEnd());
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("Conversion failed for f1.png: too large to convert to PNG on this machine: it needs "
                           "about " + expectedNeed + "\n"),
              std::string::npos)
        << printed;
    EXPECT_THAT(gate.started(), UnorderedElementsAre("f2.png", "f0.png"));
    EXPECT_THAT(done, UnorderedElementsAre("f0.png", "f1.png", "f2.png"));
    EXPECT_TRUE(completed.has_value());
}

TEST_F(ConversionSchedulerTest, AStopLeavesFilesWaitingForMemoryUnconvertedAndEndsTheRun) {
    scheduler.setMemoryBudgetForTesting(needOf(large) + needOf(large) / 2);
    start(filesOfSize({large, large, large, large, large, large}), 4);
    ASSERT_TRUE(waitForStarts(1));
    task->cancel();
    gate.release("f5.png");
    ASSERT_TRUE(waitForEnd()) << "files waiting for memory kept the run open";

    EXPECT_THAT(gate.started(), ElementsAre("f5.png"));
    EXPECT_THAT(done, ElementsAre("f5.png"));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(completed.has_value());
    EXPECT_TRUE(task->isFinished()) << "a stopped run releases what its task holds";
}

} // namespace
