/*
 * Creates bookmarks for folders, resolves them again and checks when the result is fresh, stale or
 * an error. A bookmark is an opaque byte array that carries the path and enough identity to notice
 * that another folder has taken its place. Access is a separate matter: starts and stops are
 * counted per folder, and a start succeeds only where the folder can be written to. All tests work
 * below one temporary root.
 */
#include "platform/bookmarks/Bookmarks.h"
#include "support/RunAsNobody.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class BookmarksTest : public ::testing::Test {
protected:
    fs::path makeFolder(const std::string& name) const {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        return folder;
    }

    QTemporaryDir directory;
    // Initialized from `directory`, so it must stay declared after it.
    fs::path root{directory.path().toStdString()};
};

TEST_F(BookmarksTest, FolderResolvesFreshToItsPath) {
    const fs::path folder = makeFolder("out");
    const bookmarks::ResolvedBookmark resolved = bookmarks::resolveBookmark(bookmarks::createBookmark(folder));
    EXPECT_EQ(resolved.url, folder);
    EXPECT_FALSE(resolved.isStale);
}

TEST_F(BookmarksTest, TrailingSeparatorAndOddBytesInTheNameAreKept) {
    // These bytes are not valid UTF-8. A bookmark that passed the path through a text conversion
    // would lose them and resolve to another name.
    const fs::path folder = makeFolder("caf\xE9 \xFF");
    const bookmarks::ResolvedBookmark resolved =
        bookmarks::resolveBookmark(bookmarks::createBookmark(folder.native() + "/"));
    // std::filesystem treats "out/" and "out" as different paths, so equality here means the
    // resolved path comes back without the separator.
    EXPECT_EQ(resolved.url, folder);
    EXPECT_FALSE(resolved.isStale);
}

// The replacement is made while the original still exists, so it cannot reuse its inode.
TEST_F(BookmarksTest, ReplacedFolderResolvesStale) {
    const fs::path folder = makeFolder("out");
    const QByteArray bookmark = bookmarks::createBookmark(folder);
    fs::rename(folder, root / "out-moved");
    fs::create_directory(folder);
    const bookmarks::ResolvedBookmark resolved = bookmarks::resolveBookmark(bookmark);
    // The bookmark leads to the old path, not to where the original was moved. The new folder
    // there is returned but marked stale, so the caller can decide whether to accept it.
    EXPECT_EQ(resolved.url, folder);
    EXPECT_TRUE(resolved.isStale);
}

TEST_F(BookmarksTest, OnlyExistingFoldersCanBeBookmarked) {
    std::ofstream(root / "file.txt") << "x";
    EXPECT_THROW(bookmarks::createBookmark(root / "file.txt"), bookmarks::BookmarkError);
    EXPECT_THROW(bookmarks::createBookmark(root / "missing"), bookmarks::BookmarkError);
}

TEST_F(BookmarksTest, NothingAtThePathIsAnError) {
    const fs::path folder = makeFolder("gone");
    const QByteArray bookmark = bookmarks::createBookmark(folder);
    fs::remove(folder);
    EXPECT_THROW(bookmarks::resolveBookmark(bookmark), bookmarks::BookmarkError);
    // A file at the path is as much an error as nothing at all; staleness is kept for another
    // folder.
    std::ofstream(folder) << "now a file";
    EXPECT_THROW(bookmarks::resolveBookmark(bookmark), bookmarks::BookmarkError);
}

TEST_F(BookmarksTest, BytesThatAreNoBookmarkAreAnError) {
    const QByteArray valid = bookmarks::createBookmark(makeFolder("out"));
    QByteArray otherVersion = valid;
    // Altering this single byte makes the "unknown version" case, so it works only while the
    // current format does not itself use 2 there.
    otherVersion[4] = 2;
    // Both a shortened and a lengthened bookmark must fail, so the reader has to account for
    // exactly the bytes it was given.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("file:///tmp/")},
        {"truncated", valid.left(valid.size() - 3)},
        {"trailing bytes", valid + QByteArray("x")},
        {"unknown version", otherVersion},
    };
    for (const auto& [name, data] : cases)
        EXPECT_THROW(bookmarks::resolveBookmark(data), bookmarks::BookmarkError) << name;
}

// The count goes 1, 2, 1, 0, and a further stop leaves it at 0. If it could fall below zero, a
// later start would not make the folder accessible.
TEST_F(BookmarksTest, AccessIsGrantedForWritableFoldersUntilStopped) {
    const fs::path folder = makeFolder("out");
    ASSERT_TRUE(bookmarks::startAccessing(folder));
    ASSERT_TRUE(bookmarks::startAccessing(folder));
    EXPECT_TRUE(bookmarks::isAccessing(folder));
    bookmarks::stopAccessing(folder);
    EXPECT_TRUE(bookmarks::isAccessing(folder)) << "one of two starts is still active";
    bookmarks::stopAccessing(folder);
    EXPECT_FALSE(bookmarks::isAccessing(folder));
    bookmarks::stopAccessing(folder);  // more stops than starts change nothing
    EXPECT_FALSE(bookmarks::isAccessing(folder));
}

TEST_F(BookmarksTest, AccessIsRefusedWhereNothingCanBeWritten) {
    std::ofstream(root / "file.txt") << "x";
    EXPECT_FALSE(bookmarks::startAccessing(root / "missing"));
    EXPECT_FALSE(bookmarks::startAccessing(root / "file.txt"));
    // A refused start must not be counted, or the folder would seem accessible afterwards.
    EXPECT_FALSE(bookmarks::isAccessing(root / "missing"));
}

TEST_F(BookmarksTest, AccessIsRefusedToAReadOnlyFolder) {
    // Permission bits do not hold root back, so the refusal can only be seen as an ordinary user.
    RUN_AS_NOBODY_WHEN_ROOT();
    const fs::path readOnly = makeFolder("read-only");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(bookmarks::startAccessing(readOnly));
    fs::permissions(readOnly, fs::perms::owner_all);
}

} // namespace
