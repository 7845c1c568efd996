/*
 * Starts conversions through the model and follows each one to its refusal, stop or end, with
 * queued alert and panel answers in place of a user. A start may have to ask about replacing
 * outputs, about access to the source folder or about a new output folder, and it goes through its
 * checks again once a folder was chosen. The questions are asked inside startConversion, so their
 * answers have to be queued before that call. Conversions then wait at a gate until the test
 * releases them, except in the last test, which converts real pictures.
 */
#include "ConversionRunFixture.h"
#include "support/RunAsNobody.h"

#include "Marrowvane/model/DirectoryPermissionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

class ConversionStartTest : public ConversionRunFixture {};

// Gives the file's bytes unchanged. A file that cannot be opened gives an empty string, so a
// missing output fails a comparison with expected text just as an emptied one does.
std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(ConversionStartTest, SourceFoldersWithoutAGrantAreAskedForAndTheStartBeginsAgain) {
    listFiles(2);
    // This file lies where an output would go, which gives the start something to ask about before
    // it reaches the folder access.
    std::ofstream(photos / "f1.heic") << "existing";
    alerts->enqueueAnswer(0); // Replace, asked before the grant
    alerts->enqueueAnswer(0); // and again after starting over
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());

    model->startConversion();
    ASSERT_EQ(panels->requests().size(), 1u);
    EXPECT_EQ(panels->requests()[0].directoryURL, photos);
    // The first pass asks to replace and then for the folder; the second asks to replace again but
    // finds the grant good. That makes two alerts and one panel.
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    ASSERT_TRUE(waitForStarts(2));
    // Both pictures lie in the same folder, so two conversions share one active entry.
    EXPECT_EQ(model->directoryPermissionManager().activeResources().size(), 1u);

    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(model->windowState(), WindowState::done);
    EXPECT_TRUE(model->directoryPermissionManager().activeResources().empty());
}

TEST_F(ConversionStartTest, RefusedSourceFolderAccessStartsNothing) {
    listFiles(1);
    panels->enqueue(std::nullopt);

    model->startConversion();

    EXPECT_EQ(panels->requests().size(), 1u);
    EXPECT_FALSE(model->isRunUnderWay());
    EXPECT_EQ(model->windowState(), WindowState::initial);
}

TEST_F(ConversionStartTest, StopEndsSourceFolderAccessAtOnce) {
    // With one thread the second file has not started when the stop comes.
    model->setMaxThreadsForTesting(1);
    listFiles(2);
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());
    model->startConversion();
    ASSERT_TRUE(waitForStarts(1));
    ASSERT_FALSE(model->directoryPermissionManager().activeResources().empty());

    model->stopConversion();

    // Checked while the started conversion is still held at the gate, so it is the stop that ended
    // the access and not the end of the run.
    EXPECT_TRUE(model->directoryPermissionManager().activeResources().empty());
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(model->windowState(), WindowState::stopped);
}

// A folder whose grant is good but which cannot be written: asking again has nothing
// to ask, so the start begins again once and then gives up.
TEST_F(ConversionStartTest, AFolderThatStaysInaccessibleEndsTheStartAfterOneRetry) {
    // Root may write /proc/sys on some machines; nobody never can.
    RUN_AS_NOBODY_WHEN_ROOT();
    const fs::path readOnly = "/proc/sys";
    if (access(readOnly.c_str(), W_OK | X_OK) == 0) {
        GTEST_SKIP() << "needs a folder this user cannot write";
    }
    model->setFiles({ImageFile(readOnly / "a.png", 1, {1, 1})});
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());

    testing::internal::CaptureStdout();
    model->startConversion();
    const std::string printed = testing::internal::GetCapturedStdout();

    // Two passes but one panel: on the second pass the grant counts as good, so only the attempt
    // to start access fails again.
    EXPECT_EQ(panels->requests().size(), 1u);
    EXPECT_THAT(printed, HasSubstr("Failed to start accessing output folders\n"));
    EXPECT_FALSE(model->isRunUnderWay());
    EXPECT_TRUE(gate.started().empty());
}

TEST_F(ConversionStartTest, AnUnresolvableChosenFolderIsChosenAgainAndTheStartBeginsAgain) {
    listFiles(1);
    // The path names a real folder, but the bookmark bytes cannot be resolved, and that alone
    // makes the start ask for a folder again.
    model->setOutputDestination(OutputDestination::customDirectory(output, QByteArray("not a bookmark")));
    const fs::path other = root / "other";
    fs::create_directories(other);
    panels->enqueue(std::vector<fs::path>{other});

    testing::internal::CaptureStdout();
    model->startConversion();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The release also covers conversions that start after it, so there is no need to wait for the
    // start first.
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());

    EXPECT_THAT(printed, HasSubstr("Failed to resolve custom directory bookmark: "));
    ASSERT_EQ(gate.calls().size(), 1u);
    EXPECT_EQ(gate.calls()[0].destination, other / "f0.heic");
}

TEST_F(ConversionStartTest, CancellingTheFolderPanelAfterABadBookmarkStartsNothing) {
    listFiles(1);
    model->setOutputDestination(OutputDestination::customDirectory(output, QByteArray("not a bookmark")));
    panels->enqueue(std::nullopt);

    testing::internal::CaptureStdout();
    model->startConversion();
    testing::internal::GetCapturedStdout();

    EXPECT_FALSE(model->isRunUnderWay());
    // The cancelled panel ends the start before the model holds a task.
    EXPECT_EQ(model->task(), nullptr);
}

// Real files through the real engine: outputs appear complete, and a file that
// cannot be converted leaves the existing output it was to replace untouched.
TEST_F(ConversionStartTest, ConvertsRealFilesAndKeepsAnExistingOutputWhenItsConversionFails) {
    // An empty converter takes the gate out, so nothing has to be released in this test.
    model->setFileConverter({});
    QImage wide(40, 30, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString((photos / "wide.png").string())));
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(QString::fromStdString((photos / "square.png").string())));
    std::ofstream(photos / "broken.png") << "not an image at all";
    std::ofstream(output / "broken.jpeg") << "keep me";

    model->setFiles({ImageFile(photos / "wide.png"), ImageFile(photos / "square.png"), ImageFile(photos / "broken.png")});
    writeIntoChosenFolder();
    model->setFileType(uti::UTType::jpeg());
    model->setIsOpenOutputDirectoryAfterConversionEnabled(true);
    alerts->enqueueAnswer(0); // Replace broken.jpeg

    testing::internal::CaptureStdout();
    model->startConversion();
    ASSERT_TRUE(waitForRunEnd());
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_THAT(printed, HasSubstr("Conversion failed for broken.png: "));
    // Reading the output back checks more than its presence: an image that is missing or cannot be
    // decoded has the size 0 x 0.
    EXPECT_EQ(QImage(QString::fromStdString((output / "wide.jpeg").string())).size(), QSize(40, 30));
    EXPECT_EQ(QImage(QString::fromStdString((output / "square.jpeg").string())).size(), QSize(20, 20));
    EXPECT_EQ(contentsOf(output / "broken.jpeg"), "keep me");
    std::vector<std::string> written;
    // The whole folder is listed so that a leftover under any name shows up, and sorted because
    // directory iteration has no fixed order.
    for (const auto& entry : fs::directory_iterator(output)) {
        written.push_back(entry.path().filename().string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_THAT(written, ElementsAre("broken.jpeg", "square.jpeg", "wide.jpeg")); // no temporary left
    // The failed file counts as done too, and its failure does not keep the run from ending as
    // done, with one sound and the folder opened.
    EXPECT_EQ(model->doneFiles().size(), 3u);
    EXPECT_EQ(model->windowState(), WindowState::done);
    EXPECT_EQ(soundsPlayed, 1);
    EXPECT_THAT(workspace->openedURLs(), ElementsAre(output));
}

} // namespace
