#include "platform/foundation/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace foundation;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("atomic-writer-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        setWriteFunctionForTesting(nullptr);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path folder;
};

ssize_t diskFull(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

} // namespace

TEST_F(AtomicFileWriterTest, ReplacesExistingFileAndKeepsItsPermissions) {
    const fs::path target = folder / "photo.jpg";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(target, "new bytes", 9);
    EXPECT_EQ(readAll(target), "new bytes");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(AtomicFileWriterTest, FullDiskLeavesExistingFileIntactAndNoTemporary) {
    const fs::path target = folder / "photo.jpg";
    std::ofstream(target) << "precious";
    setWriteFunctionForTesting(&diskFull);
    try {
        writeFileAtomically(target, "replacement", 11);
        FAIL() << "write should fail";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.errorNumber(), ENOSPC);
        EXPECT_NE(std::string(error.what()).find("photo.jpg"), std::string::npos);
    }
    EXPECT_EQ(readAll(target), "precious");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(AtomicFileWriterTest, ReadOnlyFolderFailsWithoutTouchingIt) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into read-only folders";
    const fs::path target = folder / "photo.jpg";
    std::ofstream(target) << "precious";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(writeFileAtomically(target, "x", 1), FileWriteError);
    EXPECT_EQ(readAll(target), "precious");
}

TEST(AtomicFileWriterNames, TemporaryNamesAreHiddenAndRecognised) {
    EXPECT_TRUE(isTemporaryFileName(".photo.jpg.marrowvane-a1B2c3"));
    EXPECT_FALSE(isTemporaryFileName("photo.jpg"));
    EXPECT_FALSE(isTemporaryFileName(".hidden.jpg"));
    EXPECT_FALSE(isTemporaryFileName("photo.jpg.marrowvane-a1B2c3"));
}
