/*
 * Imports a folder that holds one ordinary picture and another so deep that its full path is too
 * long to open. The deep tree is built and removed one name at a time through open folder
 * descriptors, and the import then meets it by path. The long one must be named in a printed line
 * while the ordinary one is still listed.
 */
#include "ModelTest.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A chain of folders under `top` reached with openat, since no single path to its
// deepest entries is short enough for the system; removed the same way.
class DeepFolders {
public:
    DeepFolders(const fs::path& top, const std::vector<std::string>& names) : names_(names) {
        fs::create_directories(top);
        descriptors_.push_back(::open(top.c_str(), O_DIRECTORY | O_CLOEXEC));
        for (const std::string& name : names_) {
            ::mkdirat(descriptors_.back(), name.c_str(), 0755);
            descriptors_.push_back(::openat(descriptors_.back(), name.c_str(), O_DIRECTORY | O_CLOEXEC));
        }
    }
    // A folder must be empty to be removed, so the files go first and then the folders from the
    // deepest up. With 16 names, level 16 closes descriptor 16 and removes the last name through
    // descriptor 15. The top folder itself stays.
    ~DeepFolders() {
        for (const std::string& file : files_)
            ::unlinkat(descriptors_.back(), file.c_str(), 0);
        for (std::size_t level = names_.size(); level > 0; --level) {
            ::close(descriptors_[level]);
            ::unlinkat(descriptors_[level - 1], names_[level - 1].c_str(), AT_REMOVEDIR);
        }
        ::close(descriptors_.front());
    }
    void writeDeepest(const std::string& name, const std::string& bytes) {
        const int fd = ::openat(descriptors_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
        files_.push_back(name);
    }

private:
    std::vector<std::string> names_;
    std::vector<std::string> files_;
    // One more entry than names_: the first is the top folder, and entry i + 1 is the folder
    // called names_[i].
    std::vector<int> descriptors_;
};

class ImportPathLimitTest : public ModelTest {};

TEST_F(ImportPathLimitTest, AnImageWhosePathPassesTheSystemsLimitIsNamedInALine) {
    std::stringstream png;
    png << std::ifstream(makeImage("source.png"), std::ios::binary).rdbuf();
    const fs::path top = root / "top";
    const fs::path beside = makeImage("top/beside.png");
    // Sixteen folders of 250 bytes: the deepest folder's path is still short enough to
    // list, the picture's in it is not.
    DeepFolders deep(top, std::vector<std::string>(16, std::string(250, 'd')));
    const std::string name(200, 'p');
    deep.writeDeepest(name + ".png", png.str());
    fs::path deepest = top;
    for (int level = 0; level < 16; ++level)
        deepest /= std::string(250, 'd');
    // The limit includes the closing null byte, so a path of exactly PATH_MAX bytes is already too
    // long. The folders add 16 * 251 = 4016 bytes to top's path and the picture 205 more; with
    // Linux's limit of 4096, top's path may have at most 79.
    ASSERT_LT(deepest.native().size(), std::size_t(PATH_MAX));
    const fs::path picture = deepest / (name + ".png");
    ASSERT_GE(picture.native().size(), std::size_t(PATH_MAX));

    testing::internal::CaptureStdout();
    importURLsAndWait({top});
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(listedURLs(), (std::vector<fs::path>{beside}));
    EXPECT_EQ(output, "\u201c" + picture.string() + "\u201d couldn\u2019t be opened: File name too long\n");
}

} // namespace
