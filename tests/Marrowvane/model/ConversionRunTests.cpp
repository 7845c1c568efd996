/*
 * Drives whole conversion runs of the model with a converter that holds files at a gate, so a test
 * decides how many are under way and in which order they finish. Typically a test sets the thread
 * limit, lists files, chooses the output folder and starts the run. It then waits for the expected
 * starts before it releases files by name or all together. Afterwards it compares the done and
 * remaining files, the window state, the status line and the counters.
 */
#include "ConversionRunFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ConversionRunTest : public ConversionRunFixture {};

// With 8 threads for 3 files nothing is left to start when the stop comes, so it has nothing to
// hold back. The run ends as done and counts as a completed one, sound included.
TEST_F(ConversionRunTest, FewerFilesThanThreadsAllStartAtOnceAndAStopIsNeverNoticed) {
    model->setMaxThreadsForTesting(8);
    listFiles(3);
    writeIntoChosenFolder();

    model->startConversion();
    ASSERT_TRUE(waitForStarts(3));
    // The threads reach the gate in no fixed order, so the names are compared as a set.
    EXPECT_THAT(gate.started(), UnorderedElementsAre("f2.png", "f1.png", "f0.png"));
    EXPECT_EQ(model->windowState(), WindowState::converting);
    EXPECT_TRUE(model->progress().isConverting());

    model->stopConversion();
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());

    EXPECT_EQ(model->windowState(), WindowState::done);
    EXPECT_FALSE(model->progress().isConverting());
    EXPECT_EQ(soundsPlayed, 1);
    EXPECT_EQ(model->doneFiles().size(), 3u);
    EXPECT_TRUE(model->files().empty());
    EXPECT_EQ(model->numberOfConversions(), 1);
    EXPECT_EQ(model->numberOfFilesConverted(), 3);
}

TEST_F(ConversionRunTest, FilesStartFromTheLastAndANewOneOnlyWhenOneFinishes) {
    model->setMaxThreadsForTesting(4);
    listFiles(10);
    writeIntoChosenFolder();

    model->startConversion();
    ASSERT_TRUE(waitForStarts(4));
    EXPECT_THAT(gate.started(), UnorderedElementsAre("f9.png", "f8.png", "f7.png", "f6.png"));

    // Finish them in an order of the test's choosing: each finish starts the next lower position.
    const std::vector<std::string> finishOrder = {"f7.png", "f9.png", "f5.png", "f6.png", "f8.png",
                                                  "f4.png", "f3.png", "f2.png", "f1.png", "f0.png"};
    // With 4 threads, the first finish (f7) brings the starts to 5, and the fifth start is f5,
    // numbered 10 - 5. The sixth finish brings them to 10 with f0. From the seventh on the minimum
    // holds them at 10, so no new name is checked.
    for (std::size_t finished = 0; finished < finishOrder.size(); ++finished) {
        gate.release(finishOrder[finished]);
        // Waiting for each file to be done before the next release fixes the finishing order,
        // which is compared with the done files below.
        ASSERT_TRUE(waitForDone(finished + 1));
        const std::size_t expectedStarts = std::min<std::size_t>(10, 4 + finished + 1);
        ASSERT_TRUE(waitForStarts(expectedStarts));
        if (expectedStarts > 4 + finished) {
            EXPECT_EQ(gate.started()[expectedStarts - 1], numberedName("f", int(10 - expectedStarts), ".png"));
        }
        EXPECT_EQ(model->progress().numberOfFilesConverted(), static_cast<qint64>(finished + 1));
    }
    ASSERT_TRUE(waitForRunEnd());

    EXPECT_EQ(gate.mostAtOnce(), 4);
    EXPECT_EQ(gate.started().size(), 10u);
    EXPECT_EQ(names(model->doneFiles()), finishOrder); // in the order they finished
    EXPECT_EQ(model->windowState(), WindowState::done);
}

// Four files start, and the finishes of f9 and f8 start f5 and f4, which makes six. After the
// stop, the finish of f7 starts nothing more, so f3 to f0 stay in the list.
TEST_F(ConversionRunTest, StopLetsRunningFilesFinishAndStartsNoOther) {
    model->setMaxThreadsForTesting(4);
    listFiles(10);
    writeIntoChosenFolder();
    model->startConversion();
    ASSERT_TRUE(waitForStarts(4));
    gate.release("f9.png");
    gate.release("f8.png");
    ASSERT_TRUE(waitForDone(2));
    ASSERT_TRUE(waitForStarts(6));

    model->stopConversion();
    EXPECT_EQ(model->windowState(), WindowState::converting); // noticed only when a file finishes

    gate.release("f7.png");
    // The state turns to stopped at the first finish after the stop, while f6, f5 and f4 are still
    // held at the gate. The task itself ends later, when these are through.
    ASSERT_TRUE(runEventLoopUntil([&] { return model->windowState() == WindowState::stopped; }));
    EXPECT_FALSE(model->progress().isConverting());
    EXPECT_FALSE(model->task()->isFinished()); // three files still converting

    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(gate.started().size(), 6u);
    EXPECT_EQ(model->doneFiles().size(), 6u);
    EXPECT_EQ(names(model->files()), (std::vector<std::string>{"f0.png", "f1.png", "f2.png", "f3.png"}));
    EXPECT_EQ(model->windowState(), WindowState::stopped);
    // A stopped run is left out of the totals even though six files were converted, and it plays
    // no sound and schedules no delayed call.
    EXPECT_EQ(model->numberOfConversions(), 0);
    EXPECT_EQ(model->numberOfFilesConverted(), 0);
    EXPECT_EQ(soundsPlayed, 0);
    EXPECT_TRUE(delayedCalls.empty());
}

TEST_F(ConversionRunTest, AFailedFileIsPrintedCountedAndMovedToTheDoneFiles) {
    model->setMaxThreadsForTesting(4);
    listFiles(2);
    writeIntoChosenFolder();
    gate.failOnRelease("f1.png");

    // The capture has to begin before the release, since the failure is printed while the run is
    // going on.
    testing::internal::CaptureStdout();
    model->startConversion();
    ASSERT_TRUE(waitForStarts(2));
    gate.release("f1.png");
    // A failed file moves to the done files as well, so this wait covers the failure.
    ASSERT_TRUE(waitForDone(1));
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("Conversion failed for f1.png: boom\n"), std::string::npos) << printed;
    EXPECT_THAT(names(model->doneFiles()), ElementsAre("f1.png"));
    EXPECT_THAT(names(model->files()), ElementsAre("f0.png"));
    // During the run the count is of files finished, failed or not: one of two. At the end the
    // failed one is taken off and named apart, while the lifetime total still grows by both files.
    EXPECT_EQ(model->progress().statusText(), "Converted 1/2 images");

    gate.release("f0.png");
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(model->windowState(), WindowState::done);
    EXPECT_EQ(model->numberOfFilesConverted(), 2);
    // The run's end says that a file failed, until the next import.
    EXPECT_EQ(model->progress().statusText(), "Converted 1/2 images, 1 failed");
    // Even an empty import takes the model to the imported state, and that is enough to clear the
    // line.
    model->importURLs({});
    ASSERT_TRUE(runEventLoopUntil([&] { return model->windowState() == WindowState::imported; }));
    EXPECT_EQ(model->progress().statusText(), QString());
}

TEST_F(ConversionRunTest, ARunWithoutFailuresEndsWithAnEmptyStatusLineAndTheNextRunClearsAnEarlierFailure) {
    model->setMaxThreadsForTesting(4);
    listFiles(2);
    writeIntoChosenFolder();
    gate.failOnRelease("f0.png");
    gate.failOnRelease("f1.png");
    // Keeps the two expected failure lines out of the test's own output; the captured text is
    // dropped further down.
    testing::internal::CaptureStdout();
    model->startConversion();
    ASSERT_TRUE(waitForStarts(2));
    gate.release("f0.png");
    gate.release("f1.png");
    ASSERT_TRUE(waitForRunEnd());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(model->progress().statusText(), "Converted 0/2 images, 2 failed");

    model->setFiles({ImageFile(photos / "g.png", 100, Size{10, 10})});
    model->startConversion();
    EXPECT_EQ(model->progress().statusText(), "Converted 0/1 images") << "a new run starts its own count";
    // The gate counts starts over both runs: two from the first and one from this.
    ASSERT_TRUE(waitForStarts(3));
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(model->progress().statusText(), QString());
}

// Both output names already exist, so the model asks about them once, and the cancel leaves no
// file to convert. The preview is closed all the same, but no task is made and the window state
// and file list stay as they were.
TEST_F(ConversionRunTest, EveryFileSkippedStartsNothingButClosesThePreview) {
    const std::vector<ImageFile> files = listFiles(2);
    writeIntoChosenFolder();
    for (const char* name : {"f0.heic", "f1.heic"}) {
        std::ofstream(output / name) << "existing";
    }
    model->setComparingFile(files[0]);
    const WindowState before = model->windowState();
    // The answer is queued beforehand because the alert is shown and answered inside the call to
    // start.
    alerts->enqueueAnswer(3); // "Cancel" in the multiple alert

    model->startConversion();

    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_FALSE(model->comparingFile().has_value());
    EXPECT_EQ(model->windowState(), before);
    EXPECT_EQ(model->task(), nullptr);
    EXPECT_FALSE(model->isRunUnderWay());
    EXPECT_EQ(model->files().size(), 2u);
}

// With one thread the first file is held at the gate during the second start. That call returns
// without touching the task or the preview, unlike a start that merely finds nothing to convert.
TEST_F(ConversionRunTest, ASecondStartWhileFilesAreConvertingDoesNothing) {
    model->setMaxThreadsForTesting(1);
    const std::vector<ImageFile> files = listFiles(2);
    writeIntoChosenFolder();
    model->startConversion();
    ASSERT_TRUE(waitForStarts(1));
    const auto firstTask = model->task();
    model->setComparingFile(files[0]);

    model->startConversion();

    EXPECT_EQ(model->task(), firstTask);
    EXPECT_TRUE(model->comparingFile().has_value());
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(gate.started().size(), 2u);
    EXPECT_EQ(model->numberOfConversions(), 1);
}

TEST_F(ConversionRunTest, SourcesOfOneNameGetNumberedOutputsAndALineSaysSo) {
    model->setMaxThreadsForTesting(8);
    // Two cameras' folders and two types of one picture, into one folder without the
    // structure; "IMG_0001 2.heic" stands there from before and is not written over.
    const std::vector<ImageFile> files = {
        ImageFile(photos / "100CANON/IMG_0001.JPG", 1, {1, 1}), ImageFile(photos / "101CANON/IMG_0001.JPG", 2, {1, 1}),
        ImageFile(photos / "x.png", 1, {1, 1}), ImageFile(photos / "x.jpg", 1, {1, 1}),
        ImageFile(photos / "x 2.png", 1, {1, 1})};
    // The second IMG_0001 finds its plain name taken by the first and number 2 on disk, so it gets
    // 3. x.jpg finds x.heic taken by x.png, and number 2 belongs to x 2.png although that file is
    // listed later, so it gets 3 too.
    model->setFiles(files);
    writeIntoChosenFolder();
    std::ofstream(output / "IMG_0001 2.heic") << "from before";

    testing::internal::CaptureStdout();
    model->startConversion();
    ASSERT_TRUE(waitForStarts(files.size())) << "no file waits for another's output";
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    const std::string printed = testing::internal::GetCapturedStdout();

    // Keyed by source, as the calls come in whatever order the threads make them.
    std::map<fs::path, fs::path> destinations;
    for (const GatedConverter::Call& call : gate.calls()) {
        destinations[call.source] = call.destination;
    }
    EXPECT_EQ(destinations[photos / "100CANON/IMG_0001.JPG"], output / "IMG_0001.heic");
    EXPECT_EQ(destinations[photos / "101CANON/IMG_0001.JPG"], output / "IMG_0001 3.heic");
    EXPECT_EQ(destinations[photos / "x.png"], output / "x.heic");
    EXPECT_EQ(destinations[photos / "x.jpg"], output / "x 3.heic") << "\"x 2.heic\" is x 2.png's";
    EXPECT_EQ(destinations[photos / "x 2.png"], output / "x 2.heic");
    // One line for each renamed file, in the order of the list, although files start from its end.
    // x 2.png keeps its own name and is not mentioned.
    EXPECT_EQ(printed, "Output name IMG_0001.heic is taken by another file of this run: " +
                           (photos / "101CANON/IMG_0001.JPG").string() + " is written as IMG_0001 3.heic\n" +
                           "Output name x.heic is taken by another file of this run: " + (photos / "x.jpg").string() +
                           " is written as x 3.heic\n");
    EXPECT_EQ(model->doneFiles().size(), files.size());
}

TEST_F(ConversionRunTest, TypeAndNamesAreFixedAtTheStartWhileQualityChangesApplyToLaterFiles) {
    model->setMaxThreadsForTesting(1);
    listFiles(2);
    writeIntoChosenFolder();
    model->setFileType(uti::UTType::heic());
    model->setQuality(0.8);

    model->startConversion();
    // f1 has to be at the gate before the settings change, or it could start with the new quality.
    // f0 starts after the change: it takes 0.3 but is still written as f0.heic.
    ASSERT_TRUE(waitForStarts(1));
    model->setFileType(uti::UTType::png());
    model->setQuality(0.3);
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());

    const std::vector<GatedConverter::Call> calls = gate.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].destination, output / "f1.heic");
    EXPECT_EQ(calls[1].destination, output / "f0.heic");
    EXPECT_EQ(calls[0].type, "public.heic");
    EXPECT_EQ(calls[1].type, "public.heic");
    EXPECT_EQ(calls[0].quality, 0.8);
    EXPECT_EQ(calls[1].quality, 0.3);
}

TEST_F(ConversionRunTest, TheFolderOfTheFirstFinishedFileOpensWhenAsked) {
    model->setMaxThreadsForTesting(4);
    // Two files in different folders, so the opened folder shows which file decided it.
    model->setFiles({ImageFile(photos / "a" / "x.png", 1, {1, 1}), ImageFile(photos / "b" / "c" / "y.png", 1, {1, 1})});
    writeIntoChosenFolder();
    model->setShouldPreserveFolderStructure(true);
    model->setIsOpenOutputDirectoryAfterConversionEnabled(true);

    model->startConversion();
    ASSERT_TRUE(waitForStarts(2));
    gate.release("x.png");
    // x.png must be done before y.png is released, or either could finish first and the expected
    // folder would be left to chance.
    ASSERT_TRUE(waitForDone(1));
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());

    // The folder x.png was written into, made by the run.
    EXPECT_THAT(workspace->openedURLs(), ElementsAre(output / "a"));
    EXPECT_TRUE(std::filesystem::is_directory(output / "b" / "c"));
}

// The review request after the 5th, 10th, ... completed run, once per version.
TEST_F(ConversionRunTest, AReviewIsRequestedTwoSecondsAfterEveryFifthRunOncePerVersion) {
    model->setMaxThreadsForTesting(4);
    writeIntoChosenFolder();
    // Four runs are already counted, so the one below is the fifth.
    model->setNumberOfConversions(4);
    listFiles(1);
    // Released before the start, so the file passes the gate without waiting.
    gate.releaseAll();
    model->startConversion();
    ASSERT_TRUE(waitForRunEnd());

    EXPECT_EQ(model->numberOfConversions(), 5);
    ASSERT_EQ(delayedCalls.size(), 1u);
    EXPECT_EQ(delayedCalls[0].delay, std::chrono::seconds(2));
    EXPECT_FALSE(model->shouldRequestReview());
    // The delayed call is recorded rather than timed, so the test makes it by hand. The flag and
    // the prompted version change in this call, not when the run ends.
    delayedCalls[0].call();
    EXPECT_TRUE(model->shouldRequestReview());
    EXPECT_EQ(model->lastVersionPromptedForReview(), QString("1.0"));

    // Cleared so that a later true can come from the second request alone.
    model->setShouldRequestReview(false);
    model->requestReviewIfNeeded(10); // same version
    EXPECT_EQ(delayedCalls.size(), 1u);
    model->requestReviewIfNeeded(11);
    EXPECT_EQ(delayedCalls.size(), 1u);

    // With a version other than the prompted 1.0, the same count of 10 that was refused above
    // schedules a call again.
    QCoreApplication::setApplicationVersion("1.1");
    model->requestReviewIfNeeded(10);
    ASSERT_EQ(delayedCalls.size(), 2u);
    delayedCalls[1].call();
    EXPECT_TRUE(model->shouldRequestReview());
    EXPECT_EQ(model->lastVersionPromptedForReview(), QString("1.1"));
}

} // namespace
