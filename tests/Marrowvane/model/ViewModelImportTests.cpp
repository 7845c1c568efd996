/*
 * Runs imports by drop, paste, panel and direct URLs over files on disk and checks what the window
 * lists afterwards. The walk takes the given URLs first and then folder contents level by level.
 * One counter follows the URLs met, folders and skipped files included but hidden entries left
 * out; the other follows the images found listed at the end, repeats included. The end of a walk
 * also decides whether the compare view opens, switches or closes. Imports finish asynchronously,
 * so a test prepares its files, waits for the import, and only then reads the model or the
 * captured output.
 */
#include "ModelTest.h"

#include "platform/appkit/ItemProvider.h"
#include "support/RunAsNobody.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using appkit::ItemProvider;
using ViewModelImportTest = ModelTest;

// Counts path components with the root directory as one of them: "/a/b.png" gives 3, for "/", "a"
// and "b.png". Only depths below the same test root are compared, so the length of that root does
// not matter.
std::size_t depthOf(const fs::path& path) { return std::size_t(std::distance(path.begin(), path.end())); }

TEST_F(ViewModelImportTest, AFolderDroppedAloneCountsItselfAndItsEntries) {
    const fs::path folder = makeFolder("album");
    for (const char* name : {"album/1.png", "album/2.png", "album/3.png"})
        makeImage(name);

    // Connected before the drop so that the first change is recorded too. The whole sequence is
    // compared below, which also catches a repeated or missing state.
    std::vector<WindowState> states;
    QObject::connect(model.get(), &ViewModel::windowStateChanged, [&] { states.push_back(model->windowState()); });
    importAndWait([&] { model->importDroppedItems({ItemProvider::forFile(folder)}); });

    // The folder and its 3 entries make 4 URLs to import, but only the 3 images count as imported,
    // so the two counters differ even after a complete import.
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 4);
    EXPECT_EQ(model->progress().numberOfFilesImported(), 3);
    EXPECT_EQ(model->files().size(), 3u);
    EXPECT_FALSE(model->comparingFile().has_value()) << "the one URL given is the folder, which is not listed";
    EXPECT_EQ(states, (std::vector<WindowState>{WindowState::importing, WindowState::imported}));
    EXPECT_FALSE(model->progress().isImporting());
    for (const ImageFile& file : model->files()) {
        EXPECT_EQ(file.dimensions, (Size{3, 2})) << file.url;
        EXPECT_GT(file.fileSize, 0) << file.url;
    }
}

TEST_F(ViewModelImportTest, AnImageDroppedWithAFolderIsListedBeforeTheFolderContents) {
    const fs::path folder = makeFolder("album");
    makeImage("album/inside.png");
    const fs::path image = makeImage("loose.png");

    // The loose image is on the level of the given URLs and inside.png is one level below, so a
    // level-by-level walk lists the loose one first.
    importAndWait([&] { model->importDroppedItems({ItemProvider::forFile(image), ItemProvider::forFile(folder)}); });

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{image, folder / "inside.png"}));
}

TEST_F(ViewModelImportTest, OneFailingProviderImportsNothingOfTheDrop) {
    const fs::path first = makeImage("first.png");
    const fs::path vanishing = makeImage("vanishing.png");
    const std::vector<ItemProvider> providers = {ItemProvider::forFile(first), ItemProvider::forFile(vanishing)};
    // Both providers are built while their files exist; removing one now moves the failure to the
    // loading that the drop starts.
    fs::remove(vanishing);

    testing::internal::CaptureStdout();
    model->importDroppedItems(providers);
    // No walk is expected to start, so there is no end of an import to wait for; running the
    // queued calls is enough to let the drop report its failure.
    deliverQueuedCalls();
    const std::string output = testing::internal::GetCapturedStdout();

    // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(output.rfind("There was an error: ", 0), 0u) << output;
    EXPECT_TRUE(model->files().empty()) << "not even the URL loaded before the failure";
    EXPECT_EQ(model->windowState(), WindowState::initial);
}

// A web URL in a paste is passed over and the file beside it is still imported, whereas a failing
// provider in a drop discards the whole drop.
TEST_F(ViewModelImportTest, APasteImportsItsFileURLsAndPassesOverOthers) {
    const fs::path image = makeImage("pasted.png");
    importAndWait([&] {
        model->importPastedItems({ItemProvider("https://example.org/a.png"), ItemProvider::forFile(image)});
    });
    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{image}));

    // Without any file URL the walk still runs, over nothing.
    model->setComparingFile(model->files().front());
    // The compare view was opened just before, so finding it closed afterwards proves that a walk
    // over nothing still applies its end rule.
    importAndWait([&] { model->importPastedItems({ItemProvider("https://example.org/b.png")}); });
    EXPECT_EQ(model->windowState(), WindowState::imported);
    EXPECT_FALSE(model->comparingFile().has_value());
}

TEST_F(ViewModelImportTest, HiddenEntriesAreNeitherListedNorCounted) {
    const fs::path folder = makeFolder("album");
    makeImage("album/.hidden.png");
    makeImage("album/.cache/inner.png");
    makeImage("album/.photo.png.marrowvane-a1b2c3"); // an unfinished output
    const fs::path visible = makeImage("album/visible.png");

    importURLsAndWait({folder});

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{visible}));
    // 2 is the folder and visible.png. The .cache folder is not entered, so inner.png adds nothing
    // although its own name is not hidden.
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 2);
    EXPECT_EQ(model->progress().numberOfFilesImported(), 1);
}

TEST_F(ViewModelImportTest, NamesThatAreNotUTF8AreListedAsTheyAre) {
    // The byte 0xE9 followed by a dot is not valid UTF-8. The hex escape ends at the dot, which is
    // no hex digit, so the name holds exactly that one byte after "caf".
    const fs::path odd = root / "album" / fs::path(std::string("caf\xe9.png"));
    // The image is made under a plain name and then renamed, so the odd byte reaches the file
    // system through fs::path alone.
    fs::rename(makeImage("album/plain.png"), odd);
    importURLsAndWait({root / "album"});
    // The paths are compared as paths and not as converted text, so a replaced or dropped byte
    // would make them differ.
    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{odd}));
}

TEST_F(ViewModelImportTest, NestedFoldersAreWalkedLevelByLevel) {
    // Two branches, so a depth-first walk would put a deep file before a shallow one
    // whichever order the folder listing gives.
    for (const char* name : {"tree/p/1.png", "tree/p/q/2.png", "tree/r/3.png", "tree/r/s/4.png", "tree/0.png"})
        makeImage(name);

    importURLsAndWait({root / "tree"});

    const std::vector<fs::path> urls = listedURLs();
    ASSERT_EQ(urls.size(), 5u);
    // Only depth is compared, because files on one level may come in any order the folder listing
    // gives: 0.png first, then 1.png and 3.png, then 2.png and 4.png.
    EXPECT_TRUE(std::is_sorted(urls.begin(), urls.end(),
                               [](const fs::path& a, const fs::path& b) { return depthOf(a) < depthOf(b); }))
        << urls[0] << " " << urls[1] << " " << urls[2] << " " << urls[3] << " " << urls[4];
    // 1 given + 3 in tree + 2 in p + 1 in q + 2 in r + 1 in s
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 10);
}

// The link counts once as an entry of sub but is not entered, which keeps the walk finite and
// stops a.png and b.png from being met a second time.
TEST_F(ViewModelImportTest, AFolderLinkedBackToItsAncestorIsNotWalkedAgain) {
    const fs::path top = makeFolder("top");
    const fs::path a = makeImage("top/a.png");
    const fs::path b = makeImage("top/sub/b.png");
    // The first argument is the target and the second the link, so top/sub/loop leads back up to
    // top.
    fs::create_directory_symlink(top, top / "sub" / "loop");

    testing::internal::CaptureStdout();
    importURLsAndWait({top});
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{a, b}));
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 5); // top; a, sub; b, loop
    EXPECT_EQ(model->progress().numberOfFilesImported(), 2);
    // Passing over the loop is no error, so unlike an unreadable folder it prints nothing.
    EXPECT_EQ(output, "");
}

TEST_F(ViewModelImportTest, AnUnreadableFolderIsPrintedAndTheWalkGoesOn) {
    // Root ignores permission bits and could read the locked folder, so the test needs an ordinary
    // user to see the failure.
    RUN_AS_NOBODY_WHEN_ROOT();
    const fs::path locked = makeFolder("locked");
    makeImage("locked/inside.png");
    const fs::path image = makeImage("open.png");
    // The permissions are taken away only after inside.png is made, since nothing can be created
    // in the folder afterwards.
    fs::permissions(locked, fs::perms::none);

    testing::internal::CaptureStdout();
    importURLsAndWait({locked, image});
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{image}));
    EXPECT_NE(output.find("locked"), std::string::npos) << output;
    // One newline means one message for the folder; open.png, given after it, is imported without
    // printing.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
}

// The four URLs are a text file, a missing path and one image twice. All 4 count as URLs to
// import, both copies of the image count as imported, and the list grows by one file.
TEST_F(ViewModelImportTest, URLsThatAreNeitherImagesNorFoldersAreSkippedSilently) {
    const fs::path text = root / "notes.txt";
    std::ofstream(text) << "text";
    const fs::path image = makeImage("a.png");

    testing::internal::CaptureStdout();
    importURLsAndWait({text, root / "missing.png", image, image});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{image})) << "a URL given twice is listed once";
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 4);
    EXPECT_EQ(model->progress().numberOfFilesImported(), 2) << "the second copy counts as already listed";
}

// The compare view after an import of `given`, with `listed` imported before and
// `shownBefore` (an index into the listed files) in the compare view.
struct EndRuleCase {
    // Becomes the last part of the test name, so it must be unique among the rows and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<const char*> listed;
    // No value means the compare view is closed before the import under test.
    std::optional<std::size_t> shownBefore;
    std::vector<const char*> given;
    std::size_t filesAfter;
    std::optional<const char*> shownAfter;
};

class ImportEndRuleTest : public ModelTest, public ::testing::WithParamInterface<EndRuleCase> {};

// Brings the window into the row's starting state with a first import and an explicit compare
// file, then runs the second import, whose end rule is what the checks look at.
TEST_P(ImportEndRuleTest, TheCompareViewShowsOnlyASingleImageImportedIntoAnEmptyOrShowingWindow) {
    const EndRuleCase& row = GetParam();
    for (const char* name : {"a.png", "b.png", "c.png"})
        makeImage(name);
    std::vector<fs::path> listed;
    for (const char* name : row.listed)
        listed.push_back(root / name);
    // An import of nothing would still run a walk and its end rule, so a row without listed files
    // skips this step and keeps the window untouched.
    if (!listed.empty())
        importURLsAndWait(listed);
    // Set in each row because the first import has already applied the end rule: a single a.png
    // into an empty window opens the compare view, and the row that wants it closed has to close
    // it here.
    model->setComparingFile(row.shownBefore ? std::optional(model->files().at(*row.shownBefore)) : std::nullopt);

    std::vector<fs::path> given;
    for (const char* name : row.given)
        given.push_back(root / name);
    importURLsAndWait(given);

    EXPECT_EQ(model->files().size(), row.filesAfter);
    if (row.shownAfter) {
        ASSERT_TRUE(model->comparingFile().has_value());
        EXPECT_EQ(model->comparingFile()->url, root / *row.shownAfter);
    } else {
        EXPECT_FALSE(model->comparingFile().has_value());
    }
}

// The view shows an image only when exactly one was imported and the window was empty or already
// showing. With a.png and b.png listed and a.png shown, importing b.png adds no file, leaving 2,
// but moves the view to b.png. One image beside listed files with the view closed leaves it
// closed, and two images close it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportEndRuleTest,
    ::testing::Values(EndRuleCase{"EmptyListCloses", {"a.png"}, 0, {}, 1, std::nullopt},
                      EndRuleCase{"SingleImageIntoEmptyWindowShows", {}, std::nullopt, {"a.png"}, 1, "a.png"},
                      EndRuleCase{"SingleImageBesideListedFilesStaysClosed", {"a.png"}, std::nullopt, {"b.png"}, 2,
                                  std::nullopt},
                      EndRuleCase{"ListedImageWhileShowingSwitchesToIt", {"a.png", "b.png"}, 0, {"b.png"}, 2, "b.png"},
                      EndRuleCase{"TwoImagesClose", {"a.png"}, 0, {"b.png", "c.png"}, 3, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewModelImportTest, TheImportPanelAsksForImagesAndImportsAfterReturning) {
    const fs::path image = makeImage("chosen.png");
    // The answer is queued before the panel is asked for, so that the request finds it waiting.
    panels->enqueue(std::vector<fs::path>{image});

    importAndWait([&] {
        model->showImportPanel();
        // Checked inside the callable, before the wait begins, because afterwards the import would
        // already have filled the list.
        EXPECT_TRUE(model->files().empty()) << "the panel returns before the walk";
    });
    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{image}));

    ASSERT_EQ(panels->requests().size(), 1u);
    const appkit::OpenPanelRequest& request = panels->requests().front();
    EXPECT_EQ(request.message, QStringLiteral("Choose which images to import"));
    EXPECT_EQ(request.prompt, QStringLiteral("Import"));
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_TRUE(request.allowsMultipleSelection);
    EXPECT_EQ(request.allowedContentTypes, (std::vector<uti::UTType>{uti::UTType::image()}));

    int walks = 0;
    // Connected after the first import, so the count covers only the cancelled request and has to
    // stay at 0.
    QObject::connect(model.get(), &ViewModel::importFinished, [&] { ++walks; });
    panels->enqueue(std::nullopt); // cancelled
    model->showImportPanel();
    deliverQueuedCalls();
    EXPECT_EQ(walks, 0);
    EXPECT_EQ(model->files().size(), 1u);
}

TEST_F(ViewModelImportTest, ManyFilesInManyFoldersArriveInWalkOrder) {
    // More files than the walk reads ahead, so records are read out of order.
    std::vector<fs::path> expected;
    for (int folder = 0; folder < 4; ++folder) {
        for (int file = 0; file < 40; ++file)
            makeImage("many/f" + std::to_string(folder) + "/" + std::to_string(file) + ".png");
    }
    // The order a sequential walk gets from the same listings.
    for (const auto& folder : fs::directory_iterator(root / "many")) {
        // Listing order is unspecified, so the expectation is read from the same unchanged folders
        // instead of being sorted by name; "10.png" may well come before "2.png".
        for (const auto& file : fs::directory_iterator(folder.path()))
            expected.push_back(file.path());
    }

    importURLsAndWait({root / "many"});

    EXPECT_EQ(listedURLs(), expected);
    // The given folder, its 4 subfolders and 4 times 40 files make 165.
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 1 + 4 + 160);
}

} // namespace

namespace {

// A file whose read never answers (a stalled mount) until the test lets it go.
class StalledReads {
public:
    explicit StalledReads(std::string stalledName) : stalledName_(std::move(stalledName)) {}
    // Lets a waiting read go even when the test ends before it calls release() itself.
    ~StalledReads() { release(); }
    // The returned callable keeps a pointer to this object, which must outlive the reads made
    // through it. Its records are made up, 100 bytes and 3 by 2 pixels, so the files are not
    // opened here.
    ViewModel::ImportRecordReader reader() {
        return [this](const fs::path& url) {
            if (url.filename() == stalledName_) {
                std::unique_lock lock(mutex_);
                // The predicate covers spurious wakeups and a release that came before the wait.
                // The flag is not reset, so later reads of the same name return at once.
                released_.wait(lock, [this] { return isReleased_; });
            }
            return ImageFile(url, 100, Size{3, 2});
        };
    }
    void release() {
        // The flag changes under the mutex so that a reader between testing it and going to sleep
        // cannot miss the notification.
        std::lock_guard lock(mutex_);
        isReleased_ = true;
        released_.notify_all();
    }

private:
    std::string stalledName_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

TEST_F(ViewModelImportTest, AFileWhoseReadNeverAnswersFailsWithALineAndTheOthersAreListed) {
    const fs::path folder = makeFolder("mount");
    for (const char* name : {"mount/a.png", "mount/stalled.png", "mount/c.png"})
        makeImage(name);
    StalledReads reads("stalled.png");
    // The tightest thread limit, where a single read that does not answer could hold up the rest
    // of the folder.
    model->setMaxThreadsForTesting(1);
    // The limit of two seconds is repeated in the expected message below, so the two must change
    // together.
    model->setImportReadsForTesting(reads.reader(), std::chrono::seconds(2));

    testing::internal::CaptureStdout();
    importAndWait([&] { model->importURLs({folder}); });
    const std::string printed = testing::internal::GetCapturedStdout();
    std::vector<std::string> names;
    for (const ImageFile& file : model->files())
        names.push_back(file.url.filename().string());
    // The folder listing fixes no order for a.png and c.png, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "c.png"}));
    // The message uses a typographic closing quote after the path and a typographic apostrophe,
    // hence the escapes.
    EXPECT_NE(printed.find((folder / "stalled.png").string() + "\u201d couldn\u2019t be opened: no answer within 2 seconds"),
              std::string::npos)
        << printed;
    EXPECT_FALSE(model->progress().isImporting());

    // Once the mount answers, the file imports as any other.
    reads.release();
    importAndWait([&] { model->importURLs({folder / "stalled.png"}); });
    EXPECT_EQ(model->files().size(), 3u);
}

} // namespace
