/*
 * Checks that a file is either replaced completely or left as it was, with the right permissions
 * and no leftover temporary. The writer puts the bytes into a temporary file in the target's
 * folder and then moves it over the target, so the tests look at the folder's entries as well as
 * at the content. A replaceable write function simulates a full disk. Mode checks depend on the
 * umask, which belongs to the whole process, so tests that set it put the old value back.
 */
#include "platform/foundation/AtomicFileWriter.h"
#include "support/RunAsNobody.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace foundation;

namespace {

// A file that cannot be opened reads as an empty string, so a missing target fails the comparison
// with its expected content.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("atomic-writer-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The replacement applies to the whole process, so it is cleared even after a failed test;
        // otherwise later tests would write through it.
        setWriteFunctionForTesting(nullptr);
        // The read-only test takes away the right to delete entries, which remove_all needs.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    // Hidden files are counted too, so a temporary left behind raises the number.
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path folder;
};

// Fails the way the system's write does, with -1 and the reason in errno, which the writer has to
// carry into its exception.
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
    RUN_AS_NOBODY_WHEN_ROOT();
    const fs::path target = folder / "photo.jpg";
    std::ofstream(target) << "precious";
    // The file itself stays writable and only its folder is locked. Overwriting in place would
    // succeed, so the exception shows that the writer does not fall back to that.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(writeFileAtomically(target, "x", 1), FileWriteError);
    EXPECT_EQ(readAll(target), "precious");
}

namespace {

// The process umask as the kernel reports it, read without changing it.
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line holds the mask in octal after the six characters of "Umask:", and stoul skips the
    // blank in front of the number.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    // No real umask has this value, so a system without that line fails the comparison instead of
    // passing by chance.
    return 07777;
}

// Looks at the entry itself and does not follow a link, which matters where a link is to be
// replaced.
fs::perms permissionsOf(const fs::path& path) { return fs::symlink_status(path).permissions(); }

} // namespace

TEST_F(AtomicFileWriterTest, NewFilesFromManyThreadsGetTheUmaskAndLeaveItAlone) {
    // A writer that found out the umask by changing it for a moment would disturb the other
    // threads, whose files would then get wrong modes. With 022, new files must have 0666 less
    // those bits, which is 0644.
    const mode_t before = ::umask(022);
    constexpr int threads = 12, filesPerThread = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < filesPerThread; ++i)
                writeFileAtomically(folder / (std::to_string(t) + "-" + std::to_string(i) + ".png"), "x", 1);
        });
    for (auto& writer : writers)
        writer.join();
    // Read after all threads have finished but before the old mask is restored, so a value left
    // changed by a writer is noticed.
    EXPECT_EQ(processUmask(), 022u);
    ::umask(before);

    // Counted first and checked once, so a fault gives one message and not up to 1800.
    std::size_t wrongModes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        wrongModes += permissionsOf(entry.path()) != (fs::perms(0644)) ? 1 : 0;
    EXPECT_EQ(wrongModes, 0u);
    EXPECT_EQ(entryCount(), std::size_t(threads * filesPerThread));
}

TEST_F(AtomicFileWriterTest, ReplacedLinkTakesNoModeFromItsTarget) {
    const mode_t before = ::umask(022);
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path target = elsewhere / "tool";
    std::ofstream(target) << "program";
    ::chmod(target.c_str(), 04777);
    const fs::path output = folder / "photo.png";
    fs::create_symlink(target, output);

    writeFileAtomically(output, "image", 5);
    ::umask(before);

    // The link itself gives way to a regular file. Writing through it would have overwritten the
    // program it points to, and taking over the target's 04777 would have made an image executable
    // and setuid.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    EXPECT_EQ(permissionsOf(output), fs::perms(0644));
    EXPECT_EQ(readAll(target), "program");
}

TEST_F(AtomicFileWriterTest, ReplacedFileKeepsItsModeWithoutSetuidSetgidOrSticky) {
    const fs::path target = folder / "photo.png";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 07751);
    writeFileAtomically(target, "new", 3);
    // The leading 7 of 07751 stands for the three special bits, which are dropped, while the
    // ordinary 0751 is kept.
    EXPECT_EQ(permissionsOf(target), fs::perms(0751));
}

TEST_F(AtomicFileWriterTest, LongestLegalNamesAreWritten) {
    std::string han;
    for (int i = 0; i < 80; ++i)
        han += "\xe5\x86\x99"; // 写, three bytes
    // The first name has 80 × 3 + 5 = 245 bytes and the second 255, the usual limit on Linux.
    // Adding a dot in front and an 18-byte suffix would exceed the limit in both cases, so the
    // writer must shorten the name it uses for the temporary.
    for (const std::string& name : {han + ".heic", std::string(255, 'a')}) {
        SCOPED_TRACE(name.size());
        writeFileAtomically(folder / name, "x", 1);
        EXPECT_EQ(readAll(folder / name), "x");
    }
    EXPECT_EQ(entryCount(), 2u);
}

// Both the leading dot and the marked suffix are required; either one alone could belong to a
// user's own file.
TEST(AtomicFileWriterNames, TemporaryNamesAreHiddenAndRecognised) {
    EXPECT_TRUE(isTemporaryFileName(".photo.jpg.marrowvane-a1B2c3"));
    EXPECT_FALSE(isTemporaryFileName("photo.jpg"));
    EXPECT_FALSE(isTemporaryFileName(".hidden.jpg"));
    EXPECT_FALSE(isTemporaryFileName("photo.jpg.marrowvane-a1B2c3"));
}
