/*
 * Checks where converted files are written and how that destination is chosen, stored and
 * migrated. A destination is either the folder of each source or a custom folder kept as a URL
 * together with a bookmark. With a custom folder, the common folder of the listed files decides
 * which subfolders are rebuilt below it, so the file list has to be set before output folders are
 * asked for. Drops, panels and the old stored key can all set a custom folder, and when one of
 * them fails or is refused the destination stays as it was.
 */
#include "ModelTest.h"

#include "platform/bookmarks/Bookmarks.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using ViewModelOutputDestinationTest = ModelTest;

// Builds records from paths and made-up sizes, so the files do not have to exist; the output
// folder rules work on paths alone.
std::vector<ImageFile> filesAt(const std::vector<const char*>& paths) {
    std::vector<ImageFile> files;
    for (const char* path : paths)
        files.emplace_back(path, 10, Size{1, 1});
    return files;
}

struct CommonFolderCase {
    const char* name;
    std::vector<const char*> files;
    // No value is expected only when nothing is listed; files without a shared folder still have
    // "/" in common.
    std::optional<const char*> common;
    // The output folder of each file below the chosen folder "/out", structure kept.
    std::vector<const char*> outputFolders;
};

class CommonFolderTest : public ModelTest, public ::testing::WithParamInterface<CommonFolderCase> {};

// Sets up all three inputs of the rule: the listed files, the custom folder and the flag that
// keeps the structure. The bookmark bytes are arbitrary because output folders are computed from
// the URL.
TEST_P(CommonFolderTest, OutputFoldersKeepThePathsBelowTheCommonFolder) {
    const CommonFolderCase& row = GetParam();
    model->setFiles(filesAt(row.files));
    model->setOutputDestination(OutputDestination::customDirectory("/out", QByteArray("unused")));
    model->setShouldPreserveFolderStructure(true);

    // The row holds plain text, so it is turned into a path first, and an absent value has to
    // match an absent result.
    EXPECT_EQ(model->commonSourceDirectory(), row.common ? std::optional<fs::path>(*row.common) : std::nullopt);
    for (std::size_t i = 0; i < row.files.size(); ++i)
        EXPECT_EQ(model->outputDirectory(model->files()[i]), fs::path(row.outputFolders[i])) << row.files[i];
}

// The part of a file's folder below the common folder is appended to the chosen one: /p/a and
// /p/b/c share /p, which gives /out/a and /out/b/c. Folders are compared by whole, case-sensitive
// components, so /p/ab and /p/abc share /p and not /p/ab. A single file has its own folder as the
// common one, so nothing is left to append and it goes straight into /out.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonFolderTest,
    ::testing::Values(
        CommonFolderCase{"SiblingFolders", {"/p/a/x.jpg", "/p/b/c/y.jpg"}, "/p", {"/out/a", "/out/b/c"}},
        CommonFolderCase{"WholeComponents", {"/p/ab/x.jpg", "/p/abc/y.jpg"}, "/p", {"/out/ab", "/out/abc"}},
        CommonFolderCase{"SeparateTopLevelFolders", {"/Users/u/x.jpg", "/Volumes/v/y.jpg"}, "/",
                         {"/out/Users/u", "/out/Volumes/v"}},
        CommonFolderCase{"CaseSensitive", {"/p/Q/x.jpg", "/p/q/y.jpg"}, "/p", {"/out/Q", "/out/q"}},
        CommonFolderCase{"OneFolder", {"/p/a/x.jpg", "/p/a/y.jpg"}, "/p/a", {"/out", "/out"}},
        CommonFolderCase{"SingleFileWritesIntoTheChosenFolder", {"/p/a/x.jpg"}, "/p/a", {"/out"}},
        CommonFolderCase{"NothingListed", {}, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewModelOutputDestinationTest, BesideTheSourcesEveryFileKeepsItsOwnFolder) {
    model->setFiles(filesAt({"/p/a/x.jpg", "/p/b/c/y.jpg", "/q/z.jpg"}));
    model->setShouldPreserveFolderStructure(true);
    // The flag for keeping the structure is on but changes nothing here, since each file is
    // written beside its source.
    EXPECT_EQ(model->outputDirectories(), (std::set<fs::path>{"/p/a", "/p/b/c", "/q"}));

    model->setOutputDestination(OutputDestination::customDirectory("/out", QByteArray("unused")));
    model->setShouldPreserveFolderStructure(false);
    // The result is a set, so three files that share one destination give a single entry.
    EXPECT_EQ(model->outputDirectories(), (std::set<fs::path>{"/out"}));
}

TEST_F(ViewModelOutputDestinationTest, AFileOutsideTheCommonFolderWritesIntoTheChosenFolder) {
    // The done files of a run are no longer listed; /p/abc only looks like it lies
    // below /p/ab when the paths are compared as text.
    model->setFiles(filesAt({"/p/ab/x.jpg", "/p/ab/y.jpg"}));
    model->setOutputDestination(OutputDestination::customDirectory("/out", QByteArray("unused")));
    model->setShouldPreserveFolderStructure(true);
    // This file is not in the list, so it had no part in the common folder /p/ab. Cutting that off
    // as text would leave a stray "c" from /p/abc; by components the file lies outside and falls
    // back to the chosen folder itself.
    EXPECT_EQ(model->outputDirectory(ImageFile("/p/abc/z.jpg", 1, Size{})), fs::path("/out"));
}

TEST_F(ViewModelOutputDestinationTest, AFolderDroppedAfterAFileBecomesTheDestination) {
    const fs::path file = makeImage("a.png");
    const fs::path folder = makeFolder("output");

    // Neither an ordinary file nor a missing path is a folder, so the drop is refused and the
    // destination is not touched.
    EXPECT_FALSE(model->acceptDroppedOutputFolder({file, root / "missing"}));
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());

    // The file in front does not end the search; the folder after it is taken.
    ASSERT_TRUE(model->acceptDroppedOutputFolder({file, folder}));
    const OutputDestination destination = model->outputDestination();
    ASSERT_FALSE(destination.isSourceDirectory());
    EXPECT_EQ(destination.url, folder);
    // The URL and the bookmark are stored side by side, so both are checked to lead to the same
    // folder.
    EXPECT_EQ(bookmarks::resolveBookmark(destination.bookmarkData).url, folder);
}

TEST_F(ViewModelOutputDestinationTest, ChoosingAFolderStoresItWithItsBookmark) {
    const fs::path folder = makeFolder("chosen");
    // An empty answer is a cancelled panel: the call returns false and the sources stay the
    // destination.
    panels->enqueue(std::nullopt);
    EXPECT_FALSE(model->chooseOutputDirectory());
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());

    panels->enqueue(std::vector<fs::path>{folder});
    ASSERT_TRUE(model->chooseOutputDirectory());
    EXPECT_EQ(model->outputDestination().url, folder);
    EXPECT_EQ(bookmarks::resolveBookmark(model->outputDestination().bookmarkData).url, folder);

    // The last request is the confirmed one. Here the panel offers a single folder, possibly a new
    // one, while the import panel offers files and folders together.
    const appkit::OpenPanelRequest& request = panels->requests().back();
    EXPECT_EQ(request.message, QStringLiteral("Choose where to save the converted images"));
    EXPECT_EQ(request.prompt, QStringLiteral("Select"));
    EXPECT_TRUE(request.canCreateDirectories);
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_FALSE(request.allowsMultipleSelection);
}

TEST_F(ViewModelOutputDestinationTest, ABookmarkThatCannotBeMadeLeavesTheSettingAlone) {
    // The panel answers with a folder that was not created, so choosing succeeds and making the
    // bookmark is the step that fails.
    panels->enqueue(std::vector<fs::path>{root / "vanished"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(model->chooseOutputDirectory());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("Failed to create bookmark for custom directory: ", 0), 0u) << output;
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
}

TEST_F(ViewModelOutputDestinationTest, SourceFoldersWithNothingListedAskNothing) {
    // Starts from a custom folder so that the return to the source folders is a visible change.
    // With no files listed there is no folder to ask access for, and no panel appears.
    model->setOutputDestination(OutputDestination::customDirectory("/out", QByteArray("unused")));
    testing::internal::CaptureStdout();
    model->useSourceDirectory();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
    EXPECT_TRUE(panels->requests().empty());
}

TEST_F(ViewModelOutputDestinationTest, RefusedSourceFolderAccessIsPrintedAndTheSettingStays) {
    // One listed file gives one source folder to ask for, unlike the test with an empty list.
    model->setFiles({ImageFile(makeImage("in/a.png"))});
    panels->enqueue(std::nullopt);
    testing::internal::CaptureStdout();
    model->useSourceDirectory();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "User denied permissions for source directories\n");
    EXPECT_TRUE(model->outputDestination().isSourceDirectory());
    // The refusal is final for this call: the panel is not shown a second time.
    EXPECT_EQ(panels->requests().size(), 1u);
}

// What prepareWindow makes of the legacy "outputDirectory" bookmark.
struct MigrationCase {
    const char* name;
    // What the key holds before the window is prepared: no value, a string instead of bytes, a
    // bookmark that resolves, one whose folder was replaced, or bytes that are no bookmark.
    enum class Stored { nothing, text, goodBookmark, staleBookmark, garbage } stored;
    bool becomesCustom;
    // Empty means that nothing at all may be printed; otherwise the output has to begin with this
    // text.
    const char* printedPrefix;
    bool keyRemains;
};

class LegacyMigrationTest : public ModelTest, public ::testing::WithParamInterface<MigrationCase> {};

// Puts one kind of value under the old key, prepares the window once, and checks the destination,
// the output and the key. Bytes are removed whether or not they resolve, while a plain string is
// left in place.
TEST_P(LegacyMigrationTest, TheLegacyKeyIsConsumedWhateverItHolds) {
    const MigrationCase& row = GetParam();
    const fs::path folder = makeFolder("legacy");
    const QString key = QStringLiteral("outputDirectory");
    switch (row.stored) {
    case MigrationCase::Stored::nothing: break;
    case MigrationCase::Stored::text: store().setString(key, "not bytes"); break;
    case MigrationCase::Stored::goodBookmark: store().setObject(key, bookmarks::createBookmark(folder)); break;
    case MigrationCase::Stored::staleBookmark: {
        store().setObject(key, bookmarks::createBookmark(folder));
        // Another folder at the same path: made before the old one goes, so its identity differs.
        const fs::path replacement = makeFolder("replacement");
        // fs::remove deletes only empty folders, which is enough because nothing was put into this
        // one.
        fs::remove(folder);
        fs::rename(replacement, folder);
        break;
    }
    case MigrationCase::Stored::garbage: store().setObject(key, QByteArray("garbage")); break;
    }

    testing::internal::CaptureStdout();
    model->prepareWindow();
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(!model->outputDestination().isSourceDirectory(), row.becomesCustom);
    if (row.becomesCustom) {
        EXPECT_EQ(model->outputDestination().url, folder);
    }
    EXPECT_EQ(output.rfind(row.printedPrefix, 0), 0u) << output;
    // An empty prefix matches any output, so the check above proves nothing for silent rows; this
    // one demands that the output is empty exactly when the prefix is.
    EXPECT_EQ(std::string(row.printedPrefix).empty(), output.empty()) << output;
    // A key without a value reads as an invalid QVariant, which is how its removal is seen.
    EXPECT_EQ(store().objectForKey(key).isValid(), row.keyRemains);
}

// Only the bookmark that resolves to its original folder becomes the destination. A stale one is
// dropped without a message, and unreadable bytes are dropped with one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyMigrationTest,
    ::testing::Values(
        MigrationCase{"NoKey", MigrationCase::Stored::nothing, false, "", false},
        MigrationCase{"TextIsNoBookmark", MigrationCase::Stored::text, false, "", true},
        MigrationCase{"GoodBookmark", MigrationCase::Stored::goodBookmark, true,
                      "Migrated old bookmark to new output destination system\n", false},
        MigrationCase{"StaleBookmark", MigrationCase::Stored::staleBookmark, false, "", false},
        MigrationCase{"Unresolvable", MigrationCase::Stored::garbage, false,
                      "Failed to resolve bookmark during migration: ", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
