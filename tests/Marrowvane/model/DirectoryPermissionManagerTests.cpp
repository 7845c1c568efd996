/*
 * Follows a folder grant from the panel that asks for it, through the bookmark kept in the
 * settings, to active access and its end. Requesting access shows a panel for each folder whose
 * stored bookmark does not resolve to that folder, and keeps a bookmark of what was chosen.
 * Starting access resolves the stored bookmark and reports a failure in a printed line, after
 * which the caller has to request again. The folders are real ones in a temporary directory, since
 * bookmarks depend on what is on disk, and panel answers must be queued before the request that
 * uses them.
 */
#include "Marrowvane/model/DirectoryPermissionManager.h"
#include "support/RunAsNobody.h"

#include "platform/appkit/ScriptedOpenPanelPresenter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/FileURL.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DirectoryPermissionManagerTest : public ::testing::Test {
protected:
    // The name may span several levels, as "parent/child" does, because missing parents are
    // created too.
    fs::path makeFolder(const std::string& name) const {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        return folder;
    }

    // The form in which the manager's printed lines name a folder, so expected output is built
    // with it and not with the plain path.
    static std::string url(const fs::path& folder) { return foundation::absoluteURLString(folder, true); }

    // Grants `folders` through panels that choose exactly the folder asked.
    void grant(const std::set<fs::path>& folders) {
        // One answer is queued for each folder, so pass only folders that will be asked for: one
        // with a good grant would leave its answer to a later panel.
        for (std::size_t i = 0; i < folders.size(); ++i)
            panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(manager.requestAccess(folders));
    }

    // Runs after a failed ASSERT as well, so access that a test left active ends while the manager
    // still exists.
    void TearDown() override { manager.stopAccessingAll(); }

    // The order of these members matters: root and store take their paths from directory, and
    // manager is given the panels and the address of store, so each must be built before what uses
    // it and destroyed after it.
    QTemporaryDir directory;
    fs::path root{directory.path().toStdString()};
    defaults::UserDefaults store{directory.filePath("defaults.ini")};
    std::shared_ptr<appkit::ScriptedOpenPanelPresenter> panels = std::make_shared<appkit::ScriptedOpenPanelPresenter>();
    DirectoryPermissionManager manager{panels, &store};
};

TEST_F(DirectoryPermissionManagerTest, FoldersWithGoodGrantsAreNotAskedFor) {
    const fs::path a = makeFolder("a"), b = makeFolder("b");
    EXPECT_TRUE(manager.requestAccess({}));
    grant({a, b});
    EXPECT_EQ(panels->requests().size(), 2u);

    EXPECT_TRUE(manager.requestAccess({a, b}));
    // As paths, "a/" and "a" compare unequal, so this holds only if the manager treats both
    // spellings as one folder.
    EXPECT_TRUE(manager.requestAccess({a.native() + "/"}));
    EXPECT_EQ(panels->requests().size(), 2u) << "no further panel";
}

TEST_F(DirectoryPermissionManagerTest, EveryFolderIsAskedForEvenAfterACancelledPanel) {
    const fs::path a = makeFolder("a"), b = makeFolder("b"), c = makeFolder("c");
    panels->enqueue(std::nullopt);
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());

    EXPECT_FALSE(manager.requestAccess({a, b, c}));

    ASSERT_EQ(panels->requests().size(), 3u);
    // Which folder was asked for first is read from the request, so the test does not depend on
    // the order in which the manager goes through them.
    const fs::path cancelled = *panels->requests()[0].directoryURL;
    const auto stored = manager.storedBookmarks();
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.count(cancelled), 0u);
}

TEST_F(DirectoryPermissionManagerTest, AccessPanelAsksForExactlyTheFolder) {
    const fs::path a = makeFolder("a");
    panels->enqueue(std::nullopt);
    manager.requestAccess({a});
    ASSERT_EQ(panels->requests().size(), 1u);
    const appkit::OpenPanelRequest& request = panels->requests().front();
    EXPECT_EQ(request.message, "Grant access to save converted images to:\n" + QString::fromStdString(a.native()));
    EXPECT_EQ(request.prompt, "Grant Access");
    EXPECT_FALSE(request.canCreateDirectories);
    EXPECT_FALSE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_FALSE(request.allowsMultipleSelection);
    EXPECT_EQ(request.directoryURL, a);
}

TEST_F(DirectoryPermissionManagerTest, ChoosingAnotherFolderIsARefusal) {
    const fs::path child = makeFolder("parent/child");
    // The chosen folder contains the one asked for, and even that is not accepted in its place.
    panels->enqueue(std::vector<fs::path>{child.parent_path()});
    panels->enqueue(std::vector<fs::path>{});  // confirmed without a folder
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.requestAccess({child}));
    EXPECT_FALSE(manager.requestAccess({child}));
    // A refusal by the user prints nothing, unlike a bookmark that could not be created.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(manager.storedBookmarks().empty());
}

TEST_F(DirectoryPermissionManagerTest, FailedBookmarkIsPrintedAndRefused) {
    // The folder is never created, yet the scripted panel still chooses it, so the request gets as
    // far as making the bookmark and fails there.
    const fs::path missing = root / "missing";
    panels->enqueueAnswer(appkit::ScriptedOpenPanelPresenter::chooseOpeningFolder());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.requestAccess({missing}));
    const std::string printed = testing::internal::GetCapturedStdout();
    // Finding the text at position 0 makes this a prefix check; the reason after the colon is left
    // open.
    EXPECT_EQ(printed.rfind("Failed to create bookmark for " + url(missing) + ": ", 0), 0u) << printed;
    EXPECT_TRUE(manager.storedBookmarks().empty());
}

TEST_F(DirectoryPermissionManagerTest, StartingFromAGrantActivatesUntilStopAll) {
    const fs::path a = makeFolder("a");
    grant({a});
    ASSERT_TRUE(manager.startAccessing(a));
    EXPECT_TRUE(bookmarks::isAccessing(a));
    ASSERT_EQ(manager.activeResources().count(a), 1u);
    EXPECT_EQ(manager.activeResources().at(a).url, a);

    manager.stopAccessingAll();
    EXPECT_FALSE(bookmarks::isAccessing(a));
    EXPECT_TRUE(manager.activeResources().empty());
    manager.stopAccessingAll();  // nothing active: nothing happens

    EXPECT_TRUE(manager.startAccessing(a)) << "the stored grant is resolved again";
}

TEST_F(DirectoryPermissionManagerTest, ActiveFolderStartsWithoutReadingTheGrants) {
    const fs::path a = makeFolder("a");
    grant({a});
    ASSERT_TRUE(manager.startAccessing(a));
    // With the stored grants spoiled, a start that read them would fail and print a line. Success
    // without output shows that the active entry is enough.
    store.setString("sourceDirectoryBookmarks", "garbage");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(manager.startAccessing(a));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DirectoryPermissionManagerTest, MissingOrUnreadableGrantsAreReportedPerFolder) {
    const fs::path a = makeFolder("a");
    store.setString("sourceDirectoryBookmarks", "[\"file:///a/\"");  // cut short
    // A value that cannot be parsed counts as no grants at all, so the start below reports a
    // missing bookmark and not a damaged store.
    EXPECT_TRUE(manager.storedBookmarks().empty());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.startAccessing(a));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No stored bookmark for directory: " + url(a) + "\n");
}

TEST_F(DirectoryPermissionManagerTest, StaleGrantIsRemovedAndAskedForAgain) {
    const fs::path a = makeFolder("a");
    grant({a});
    // The granted folder moves away and a new one takes its path, so the path still exists but is
    // no longer the folder the bookmark was made for.
    fs::rename(a, root / "a-old");
    fs::create_directory(a);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.startAccessing(a));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bookmark is stale for directory: " + url(a) + "\n");
    EXPECT_TRUE(manager.storedBookmarks().empty());
    EXPECT_FALSE(bookmarks::isAccessing(a));

    grant({a});
    // One panel from the first grant and one from this one: with the stale bookmark removed, the
    // folder has to be asked for again.
    EXPECT_EQ(panels->requests().size(), 2u);
    EXPECT_TRUE(manager.startAccessing(a));
}

TEST_F(DirectoryPermissionManagerTest, UnresolvableGrantIsKept) {
    const fs::path a = makeFolder("a");
    grant({a});
    // Nothing takes the folder's place here, so resolving fails outright. Unlike a stale grant,
    // this one stays stored.
    fs::remove(a);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.startAccessing(a));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Failed to resolve bookmark for directory " + url(a) + ": ", 0), 0u) << printed;
    EXPECT_EQ(manager.storedBookmarks().count(a), 1u);
}

// A grant that names another folder is asked for again, yet still opens where it points.
TEST_F(DirectoryPermissionManagerTest, GrantResolvingElsewhereIsAskedForButStillStarts) {
    const fs::path asked = makeFolder("asked"), elsewhere = makeFolder("elsewhere");
    manager.setStoredBookmarks({{asked, bookmarks::createBookmark(elsewhere)}});

    panels->enqueue(std::nullopt);
    // The request compares the folder the grant resolves to with the one asked for, and the
    // mismatch brings up a panel.
    EXPECT_FALSE(manager.requestAccess({asked}));
    EXPECT_EQ(panels->requests().size(), 1u);

    EXPECT_TRUE(manager.startAccessing(asked));
    // The entry is kept under the folder asked for, while its url is the folder actually opened.
    EXPECT_EQ(manager.activeResources().at(asked).url, elsewhere);
    EXPECT_TRUE(bookmarks::isAccessing(elsewhere));
}

TEST_F(DirectoryPermissionManagerTest, SetStartsEveryFolderAndKeepsThoseThatStarted) {
    const fs::path granted = makeFolder("granted"), ungranted = makeFolder("ungranted");
    grant({granted});
    // An empty set succeeds. The type is spelled out because bare braces could also mean an empty
    // path.
    EXPECT_TRUE(manager.startAccessing(std::set<fs::path>{}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.startAccessing(std::set<fs::path>{granted, ungranted}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.activeResources().count(granted), 1u);
    EXPECT_EQ(manager.activeResources().count(ungranted), 0u);
}

TEST_F(DirectoryPermissionManagerTest, RefusedAccessIsPrintedWhileTheGrantNeedsNoAsking) {
    RUN_AS_NOBODY_WHEN_ROOT();
    const fs::path a = makeFolder("a");
    grant({a});
    // Without write permission the bookmark still resolves, but access cannot be started. Root
    // would pass the permission check, hence the switch to nobody above.
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.startAccessing(a));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to start accessing security scoped resource for: " + url(a) + "\n");
    // A request looks only at the grant and not at whether the folder can be written, so it
    // succeeds without a second panel.
    EXPECT_TRUE(manager.requestAccess({a}));
    EXPECT_EQ(panels->requests().size(), 1u);
    fs::permissions(a, fs::perms::owner_all);
}

} // namespace
