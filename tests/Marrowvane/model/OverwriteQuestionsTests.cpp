/*
 * Follows the questions asked before existing output files are overwritten, from finding the
 * conflicts through the answers to the files that may convert. Some tests call these model steps
 * directly; others start a whole run and look at what reached the converter. Answers are queued,
 * or a presenter of the test's own is set, before the question comes up, since the alert is
 * answered while the model waits for it. In whole runs the fixture's gate holds the conversions
 * until the test releases them.
 */
#include "ConversionRunFixture.h"

#include "Marrowvane/model/FileConflict.h"
#include "Marrowvane/model/OverwriteAction.h"
#include "platform/appkit/AlertPresenter.h"
#include "support/RowName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

using ::testing::ElementsAre;

namespace {

// Answers, as button indices, of the two alerts.
constexpr int kReplace = 0, kSkip = 1, kCancel = 2;
// The same index means different things in the two alerts: 2 cancels in the alert for one file but
// asks for a review of each in the alert for several.
constexpr int kReplaceAll = 0, kSkipAll = 1, kReviewEach = 2, kCancelAll = 3;

class OverwriteQuestionsTest : public ConversionRunFixture {
protected:
    // Output files already standing beside the sources.
    void existingOutputs(std::initializer_list<const char*> names) {
        // The content is 8 bytes with no line end, which is the size the single-conflict test
        // expects to read back.
        for (const char* name : names) {
            std::ofstream(photos / name) << "existing";
        }
    }

    // Runs the three steps in the order they depend on each other: the conflicts found decide what
    // is asked, and the answers decide which listed files remain. Every call asks afresh, so a
    // test that expects a conflict queues its answers first.
    std::vector<ImageFile> filesAfterQuestions() {
        return model->filesToConvert(model->resolveConflicts(model->findConflicts()));
    }
};

TEST_F(OverwriteQuestionsTest, NoExistingOutputAsksNothingAndKeepsEveryFile) {
    listFiles(3);
    EXPECT_EQ(names(filesAfterQuestions()), (std::vector<std::string>{"f0.png", "f1.png", "f2.png"}));
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(OverwriteQuestionsTest, OneConflictAsksOnceWithTheExistingFilesSizeAndDate) {
    listFiles(3);
    existingOutputs({"f1.heic"});
    const std::vector<FileConflict> conflicts = model->findConflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].sourceFile.url, photos / "f1.png");
    EXPECT_EQ(conflicts[0].outputURL, photos / "f1.heic");
    EXPECT_EQ(conflicts[0].existingFileSize, 8);
    ASSERT_TRUE(conflicts[0].existingFileDate.has_value());
    // The file was written a moment ago, so its date must lie within a minute of now, on either
    // side.
    EXPECT_LT(std::abs(conflicts[0].existingFileDate->secsTo(QDateTime::currentDateTime())), 60);

    // Nothing is converted between the rounds, so f1.heic stays in place and each round meets the
    // same conflict again. Three answers therefore make the three alerts counted below.
    for (const auto& [answer, kept] : std::vector<std::pair<int, std::vector<std::string>>>{
             {kReplace, {"f0.png", "f1.png", "f2.png"}},
             {kSkip, {"f0.png", "f2.png"}},
             {kCancel, {"f0.png", "f2.png"}}, // skips this file, not the run
         }) {
        alerts->enqueueAnswer(answer);
        EXPECT_EQ(names(filesAfterQuestions()), kept) << "answer " << answer;
    }
    ASSERT_EQ(alerts->shownAlerts().size(), 3u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, "File already exists");
    EXPECT_TRUE(alerts->shownAlerts()[0].informativeText.contains("\"f1.heic\""));
    EXPECT_TRUE(alerts->shownAlerts()[0].informativeText.contains("\n\nExisting file: 8 bytes, modified "));
}

// f1 has no existing output, so it is kept whatever the answer. Cancelling gives the same list as
// skipping all: only the conflicting files drop out.
TEST_F(OverwriteQuestionsTest, SeveralConflictsAskOnceForAll) {
    listFiles(4);
    existingOutputs({"f0.heic", "f2.heic", "f3.heic"});
    for (const auto& [answer, kept] : std::vector<std::pair<int, std::vector<std::string>>>{
             {kReplaceAll, {"f0.png", "f1.png", "f2.png", "f3.png"}},
             {kSkipAll, {"f1.png"}},
             {kCancelAll, {"f1.png"}},
         }) {
        alerts->enqueueAnswer(answer);
        EXPECT_EQ(names(filesAfterQuestions()), kept) << "answer " << answer;
    }
    EXPECT_EQ(alerts->shownAlerts().back().informativeText,
              "3 files would be overwritten during conversion.\n\nFiles: f0.heic, f2.heic, f3.heic");
}

// The first answer goes to the alert for all three conflicts and the other three to f0, f2 and f3
// in turn. f0 is replaced, f2 skipped and f3 cancelled, which leaves f0 and the conflict-free f1.
// Cancelling one file does not undo the earlier Replace.
TEST_F(OverwriteQuestionsTest, ReviewEachAsksPerFileInListOrder) {
    listFiles(4);
    existingOutputs({"f0.heic", "f2.heic", "f3.heic"});
    for (int answer : {kReviewEach, kReplace, kSkip, kCancel}) {
        alerts->enqueueAnswer(answer);
    }
    EXPECT_EQ(names(filesAfterQuestions()), (std::vector<std::string>{"f0.png", "f1.png"}));
    ASSERT_EQ(alerts->shownAlerts().size(), 4u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, "Multiple files already exist");
    for (std::size_t index = 1; index < 4; ++index) {
        EXPECT_EQ(alerts->shownAlerts()[index].messageText, "File already exists");
    }
    EXPECT_TRUE(alerts->shownAlerts()[1].informativeText.contains("\"f0.heic\""));
    EXPECT_TRUE(alerts->shownAlerts()[2].informativeText.contains("\"f2.heic\""));
    EXPECT_TRUE(alerts->shownAlerts()[3].informativeText.contains("\"f3.heic\""));
}

// a.jpg and a.png would both become a.heic. The first in the list claims that name and so meets
// the existing file, while the second gets a numbered name and has no conflict.
TEST_F(OverwriteQuestionsTest, OnlyTheFirstOfSourcesSharingANameIsAskedAboutTheExistingFile) {
    model->setMaxThreadsForTesting(4);
    model->setFiles({ImageFile(photos / "a.jpg", 1, {1, 1}), ImageFile(photos / "a.png", 1, {1, 1}),
                     ImageFile(photos / "b.jpg", 1, {1, 1})});
    writeIntoChosenFolder();
    std::ofstream(output / "a.heic") << "existing";
    const std::vector<FileConflict> conflicts = model->findConflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].sourceFile.url, photos / "a.jpg");

    // Skipping a.jpg keeps "a.heic"; a.png still writes the numbered name it had.
    alerts->enqueueAnswer(kSkip);
    // Keeps whatever the run prints out of the test's own output; the captured text is dropped.
    testing::internal::CaptureStdout();
    model->startConversion();
    gate.releaseAll();
    ASSERT_TRUE(waitForRunEnd());
    testing::internal::GetCapturedStdout();
    std::vector<std::string> destinations;
    for (const GatedConverter::Call& call : gate.calls()) {
        destinations.push_back(call.destination.filename().string());
    }
    // With several threads allowed, the two conversions may reach the gate in either order.
    EXPECT_THAT(destinations, ::testing::UnorderedElementsAre("a 2.heic", "b.heic"));
}

// No output folder is chosen here, so the result would go beside the source. PNG to PNG then gives
// a.png for a.png, and the source counts as an existing file to be asked about.
TEST_F(OverwriteQuestionsTest, ConvertingIntoTheSourcesOwnTypeFindsTheSourceItself) {
    std::ofstream(photos / "a.png") << "png bytes";
    model->setFiles({ImageFile(photos / "a.png", 10, {1, 1})});
    model->setFileType(uti::UTType::png());
    const std::vector<FileConflict> conflicts = model->findConflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].outputURL, photos / "a.png");
}

// archive.tar.png loses only .png, and README, which has no extension, gains one. The JPEG
// extension is spelled .jpeg, not .jpg.
TEST_F(OverwriteQuestionsTest, OnlyTheLastExtensionIsReplaced) {
    const ImageFile file(photos / "archive.tar.png", 1, {1, 1});
    const ImageFile bare(photos / "README", 1, {1, 1});
    model->setFiles({file, bare});
    EXPECT_EQ(model->outputURL(file, uti::UTType::jpeg()), photos / "archive.tar.jpeg");
    EXPECT_EQ(model->outputURL(bare, uti::UTType::png()), photos / "README.png");
}


// An alert whose nested event loop sees `meanwhile` happen before it is answered.
class AlertMeanwhile : public appkit::AlertPresenter {
public:
    AlertMeanwhile(std::function<void()> meanwhile, int answer) : meanwhile_(std::move(meanwhile)), answer_(answer) {}
    int runModal(const appkit::Alert&) override {
        // The action is moved out before it is called, so it runs once even if it leads to another
        // alert or a later question comes to the same presenter.
        if (meanwhile_)
            std::exchange(meanwhile_, {})();
        return answer_;
    }

private:
    std::function<void()> meanwhile_;
    int answer_;
};

struct UnderTheAlertRow {
    const char* name;
    // What happens while the alert is open; returns the files the run may convert.
    std::function<std::vector<std::string>(ViewModel& model, std::vector<ImageFile>& listed)> meanwhile;
};

class UnderTheAlert : public OverwriteQuestionsTest, public ::testing::WithParamInterface<UnderTheAlertRow> {};

// Changes the model from inside the open alert and then checks that the run keeps to the files the
// question covered. Replace is the answer in each row, so a file missing from the run was not left
// out by the answer.
TEST_P(UnderTheAlert, OnlyFilesThatWereAskedAboutAreConverted) {
    writeIntoChosenFolder();
    std::vector<ImageFile> listed = listFiles(2);
    // f1.heic belongs to a listed source and brings up the alert. late.heic has no source in the
    // list yet; the import row adds one while the alert is open.
    for (const char* name : {"f1.heic", "late.heic"})
        std::ofstream(output / name) << "existing";
    // Filled in by the presenter during startConversion, so it can be read as soon as that call
    // returns. An empty list means that no run may start.
    std::vector<std::string> expected;
    model->setAlertPresenter(std::make_shared<AlertMeanwhile>(
        [&] { expected = GetParam().meanwhile(*model, listed); }, kReplace));
    model->startConversion();
    if (expected.empty()) {
        // Turning the event loop a few times gives a run that was started by mistake the chance to
        // show itself before the checks.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(model->isRunUnderWay());
        EXPECT_TRUE(gate.started().empty());
    } else {
        ASSERT_TRUE(waitForStarts(expected.size()));
        gate.releaseAll();
        ASSERT_TRUE(waitForRunEnd());
        auto started = gate.started();
        // The files may start in any order, and the rows list their names sorted.
        std::sort(started.begin(), started.end());
        EXPECT_EQ(started, expected);
    }
    // Its content shows whether it was written over, whichever branch ran.
    std::ifstream late(output / "late.heic");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(late), {}), "existing") << "an output nobody was asked about";
}

// The row names contain spaces, which GoogleTest does not accept in a test name, so rowName
// supplies the name instead of the raw text.
INSTANTIATE_TEST_SUITE_P(
    NestedLoop, UnderTheAlert,
    ::testing::Values(
        UnderTheAlertRow{"an import lists a file whose output exists",
                         [](ViewModel& model, std::vector<ImageFile>& listed) {
                             // late.png sits beside the listed sources, so its output would be the
                             // late.heic already there. The list then holds three files, but only
                             // the two present when the question was asked may convert.
                             listed.emplace_back(listed.front().url.parent_path() / "late.png", 100, Size{10, 10});
                             model.setFiles(listed);
                             return std::vector<std::string>{"f0.png", "f1.png"};
                         }},
        UnderTheAlertRow{"the application quits", [](ViewModel& model, std::vector<ImageFile>&) {
                             model.applicationWillTerminate();
                             return std::vector<std::string>{};
                         }}),
    [](const auto& info) { return rowName(info); });

} // namespace
