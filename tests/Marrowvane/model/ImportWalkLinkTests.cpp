// Links in a dropped tree: each real folder is walked once and each real file listed
// once, however many links lead to it.
#include "ModelTest.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using ImportWalkLinkTest = ModelTest;

// Levels 0 .. levels-1, each holding two links to the next level; the photo sits in
// the last. A walk that follows every link reaches it 2^(levels-1) times.
fs::path makeFanOut(const fs::path& root, int levels) {
    for (int level = 0; level < levels; ++level)
        fs::create_directories(root / ("level-" + std::to_string(level)));
    for (int level = 0; level + 1 < levels; ++level) {
        const fs::path next = root / ("level-" + std::to_string(level + 1));
        for (const char* name : {"left", "right"})
            fs::create_directory_symlink(next, root / ("level-" + std::to_string(level)) / name);
    }
    return root / "level-0";
}

TEST_F(ImportWalkLinkTest, LinksThatFanOutListTheOnePhotoOnce) {
    const fs::path top = makeFanOut(root / "tree", 14);
    const fs::path photo = makeImage("tree/level-13/photo.png");

    importURLsAndWait({top});

    // Under whichever of the 2^13 paths the listing order reaches first.
    ASSERT_EQ(listedURLs().size(), 1u);
    EXPECT_TRUE(fs::equivalent(listedURLs().front(), photo));
    // top; two links in each of the 13 levels walked once; the photo
    EXPECT_EQ(model->progress().numberOfFilesToImport(), 1 + 13 * 2 + 1);
}

// drop/a/link-to-b leads to the sibling drop/b, which holds the photo.
fs::path makeSiblingLink(const fs::path& root) {
    fs::create_directories(root / "drop" / "a");
    fs::create_directory_symlink(root / "drop" / "b", root / "drop" / "a" / "link-to-b");
    return root / "drop";
}

TEST_F(ImportWalkLinkTest, AFolderLinkedFromASiblingIsListedUnderItsOwnPath) {
    const fs::path photo = makeImage("drop/b/photo.png");
    // The walk is breadth-first: drop/b is reached a level before drop/a/link-to-b.
    importURLsAndWait({makeSiblingLink(root)});
    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{photo}));
}

TEST_F(ImportWalkLinkTest, ALinkToAFolderOutsideTheDropIsFollowed) {
    makeImage("drop/b/photo.png");
    importURLsAndWait({makeSiblingLink(root) / "a"});
    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{root / "drop" / "a" / "link-to-b" / "photo.png"}));
}

TEST_F(ImportWalkLinkTest, AFileReachedThroughLinksAndHardLinksIsListedOnce) {
    const fs::path photo = makeImage("album/photo.png");
    fs::create_symlink(photo, root / "album" / "shortcut.png");
    fs::create_hard_link(photo, root / "album" / "second-name.png");
    const fs::path other = makeImage("album/other.png");

    importURLsAndWait({root / "album", photo});

    const std::vector<fs::path> urls = listedURLs();
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_NE(std::find(urls.begin(), urls.end(), photo), urls.end()) << "the given path is reached first";
    EXPECT_NE(std::find(urls.begin(), urls.end(), other), urls.end());
    EXPECT_EQ(model->progress().numberOfFilesImported(), model->progress().numberOfFilesToImport() - 1)
        << "every entry but the folder is taken, duplicates included";
}

} // namespace
