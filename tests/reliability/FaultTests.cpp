// Faults while writing: a full disk, a read-only folder, a conversion failing onto its
// own source, a process killed in the middle of a write. Whatever happens, every file
// that was on disk before keeps its bytes, no output path holds a partial file, and
// what a killed writer leaves behind is a hidden file named as temporary.
#include "ChildModes.h"
#include "Fixtures.h"
#include "FolderSnapshot.h"
#include "ModelBatch.h"
#include "support/RowName.h"
#include "support/RunAsNobody.h"
#include "ScratchMount.h"
#include "support/TemporaryFolder.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/foundation/AtomicFileWriter.h"
#include "platform/uti/UTType.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace {

enum class Fault {
    fullDisk,                 // a 1 MB tmpfs filled to the last byte
    noSpaceFromWriteLayer,    // every write(2) of the write layer fails with ENOSPC
    noSpaceAfterPartialWrite, // the first write goes through, the next fail with ENOSPC
    readOnlyFolder,           // a tmpfs remounted read-only (chmod 0555 when not root)
    failingConversion,        // no fault on disk: the input cannot be converted
};

enum class Input {
    photo,             // 300 x 200 noise PNG
    truncatedPNG,      // the first half of such a PNG
    tooWideForWebP,    // 16384 x 4 PNG: WebP allows 16383 pixels a side
};

struct FaultRow {
    std::string name;
    Fault fault;
    Input input;
    const uti::UTType& (*type)();
    // True: the output path is the source itself (a file converted onto itself).
    bool ontoSource;
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

const uti::UTType& jpeg() { return uti::UTType::jpeg(); }
const uti::UTType& png() { return uti::UTType::png(); }
const uti::UTType& webp() { return uti::UTType::webp(); }
const uti::UTType& avif() { return ImageConverter::avifType(); }

std::atomic<int> writesSeen{0};

ssize_t failWithNoSpace(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

ssize_t failWithNoSpaceAfterFirstWrite(int fd, const void* data, std::size_t size) {
    if (writesSeen++ == 0)
        return ::write(fd, data, size / 2);
    errno = ENOSPC;
    return -1;
}

class FaultSuite : public testing::TestWithParam<FaultRow> {
protected:
    void TearDown() override { foundation::setWriteFunctionForTesting(nullptr); }

    std::filesystem::path writeInput(const std::filesystem::path& path) {
        switch (GetParam().input) {
        case Input::photo:
            fixtures::writeImage(path, 300, 200, 3);
            break;
        case Input::truncatedPNG: {
            const auto whole = scratch / "whole.png";
            fixtures::writeImage(whole, 300, 200, 3);
            fixtures::writeBytes(path, fixtures::truncated(whole, 0.5));
            std::filesystem::remove(whole);
            break;
        }
        case Input::tooWideForWebP:
            fixtures::writeImage(path, 16384, 4, 3);
            break;
        }
        return path;
    }

    // Applies the row's fault to the output folder after its files are in place;
    // false (with the test skipped) when this machine cannot make the fault.
    bool applyFault(std::optional<ScratchMount>& mount) {
        std::string whyNot;
        switch (GetParam().fault) {
        case Fault::fullDisk:
            mount->fill(output / "filler");
            return true;
        case Fault::noSpaceFromWriteLayer:
            foundation::setWriteFunctionForTesting(&failWithNoSpace);
            return true;
        case Fault::noSpaceAfterPartialWrite:
            writesSeen = 0;
            foundation::setWriteFunctionForTesting(&failWithNoSpaceAfterFirstWrite);
            return true;
        case Fault::readOnlyFolder:
            if (mount)
                return mount->remountReadOnly(whyNot) || skip(whyNot);
            std::filesystem::permissions(output, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            return true;
        case Fault::failingConversion:
            return true;
        }
        return false;
    }

    bool skip(const std::string& why) {
        reasonSkipped = why;
        return false;
    }

    // The folder written into: a tmpfs of its own for the faults that need one.
    std::optional<ScratchMount> prepareOutputFolder() {
        std::filesystem::create_directory(output);
        const Fault fault = GetParam().fault;
        if (fault != Fault::fullDisk && fault != Fault::readOnlyFolder)
            return std::nullopt;
        std::string whyNot;
        auto mount = ScratchMount::mount(output, 1 << 20, whyNot);
        if (!mount && fault == Fault::fullDisk)
            reasonSkipped = whyNot + "; the write-layer rows cover a full disk";
        return mount;
    }

    TemporaryFolder scratch;
    std::filesystem::path output = scratch / "output";
    std::string reasonSkipped;
};

TEST_P(FaultSuite, FailsAndLeavesEveryFileAsItWas) {
    const FaultRow& row = GetParam();
    std::optional<ScratchMount> mount = prepareOutputFolder();
    if (!reasonSkipped.empty())
        GTEST_SKIP() << reasonSkipped;
    if (row.fault == Fault::readOnlyFolder && !mount) {
        // Without a mount of its own only the folder's mode stops a write, which root passes.
        RUN_AS_NOBODY_WHEN_ROOT();
    }

    const auto source = writeInput(row.ontoSource ? output / "photo.png" : scratch / "photo.png");
    const auto destination =
        row.ontoSource ? source : output / ("photo." + row.type().preferredFilenameExtension());
    if (!row.ontoSource) {
        // The output of an earlier run, about to be replaced; and a neighbour.
        fixtures::writeImage(destination, 30, 20, 3);
        fixtures::writeImage(output / "neighbour.png", 20, 20, 3);
    }
    if (row.fault != Fault::failingConversion) {
        // Without the fault the same conversion works, so the failure below is the fault's.
        std::filesystem::create_directory(scratch / "control");
        ASSERT_NO_THROW(ImageConverter::convert(source, scratch / "control" / destination.filename(), row.type(),
                                                ImageConverter::Configuration{}));
    }
    if (!applyFault(mount))
        GTEST_SKIP() << reasonSkipped;
    const FolderSnapshot outputBefore(output);
    const FolderSnapshot sourcesBefore(scratch.path());

    EXPECT_ANY_THROW(ImageConverter::convert(source, destination, row.type(), ImageConverter::Configuration{}));
    foundation::setWriteFunctionForTesting(nullptr);

    EXPECT_GT(outputBefore.fileCount(), 0u);
    EXPECT_EQ(outputBefore.damagedFiles(), std::vector<std::string>{});
    EXPECT_EQ(sourcesBefore.damagedFiles(), std::vector<std::string>{});
    EXPECT_EQ(temporaryFilesUnder(scratch.path()), std::vector<std::filesystem::path>{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultSuite,
    testing::Values(
        FaultRow{"Full disk, JPEG over the last output", Fault::fullDisk, Input::photo, jpeg, false},
        FaultRow{"Full disk, WebP over the last output", Fault::fullDisk, Input::photo, webp, false},
        FaultRow{"Full disk, AVIF over the last output", Fault::fullDisk, Input::photo, avif, false},
        FaultRow{"Full disk, PNG onto its own source", Fault::fullDisk, Input::photo, png, true},
        FaultRow{"No space from the write layer, JPEG over the last output", Fault::noSpaceFromWriteLayer,
                 Input::photo, jpeg, false},
        FaultRow{"No space from the write layer, WebP over the last output", Fault::noSpaceFromWriteLayer,
                 Input::photo, webp, false},
        FaultRow{"No space after a partial write, PNG onto its own source", Fault::noSpaceAfterPartialWrite,
                 Input::photo, png, true},
        FaultRow{"Read-only output folder, JPEG over the last output", Fault::readOnlyFolder, Input::photo, jpeg,
                 false},
        FaultRow{"Read-only output folder, WebP over the last output", Fault::readOnlyFolder, Input::photo, webp,
                 false},
        FaultRow{"Failing decoder, truncated PNG onto itself", Fault::failingConversion, Input::truncatedPNG, png,
                 true},
        FaultRow{"Failing encoder, 16384-pixel-wide PNG onto itself as WebP", Fault::failingConversion,
                 Input::tooWideForWebP, webp, true}),
    rowName<testing::TestParamInfo<FaultRow>>);

// A converter killed with SIGKILL while it writes an output over an earlier one.
TEST(CrashDuringWrite, LeavesTheEarlierOutputAndOnlyAHiddenTemporaryFile) {
    TemporaryFolder folder;
    const auto source = folder / "photo.png";
    const auto destination = folder / "photo.jpg";
    fixtures::writeImage(source, 1600, 1200, 3);
    fixtures::writeImage(destination, 40, 30, 3);
    fixtures::writeImage(folder / "neighbour.png", 20, 20, 3);
    const FolderSnapshot before(folder.path());

    const pid_t child =
        run_as_nobody::spawnSelf({child_modes::convertSlowly, source.string(), destination.string(), "public.jpeg"});
    ASSERT_GT(child, 0);
    // The child writes 4 KB every 2 ms: once its temporary file has bytes, it is mid-write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::filesystem::path> temporary;
    while (std::chrono::steady_clock::now() < deadline) {
        temporary = temporaryFilesUnder(folder.path());
        std::error_code error;
        if (!temporary.empty() && std::filesystem::file_size(temporary.front(), error) > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(run_as_nobody::waitForExit(child), -SIGKILL) << "the child finished before it could be killed";

    EXPECT_EQ(before.damagedFiles(), std::vector<std::string>{});
    temporary = temporaryFilesUnder(folder.path());
    ASSERT_EQ(temporary.size(), 1u);
    const std::string leftover = temporary.front().filename().string();
    EXPECT_EQ(leftover.front(), '.') << leftover << " is not hidden";
    EXPECT_FALSE(ImageConverter::isSupportedInput(temporary.front())) << leftover;
    EXPECT_FALSE(isCompleteImage(temporary.front())) << leftover;

    // An import of the folder passes the leftover over.
    {
        TemporaryFolder settings;
        ModelBatch batch(settings.path(), settings.path(), uti::UTType::png());
        ASSERT_TRUE(batch.importAndWait({folder.path()}));
        std::vector<std::string> listed;
        for (const auto& file : batch.model().files())
            listed.push_back(file.url.filename().string());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"neighbour.png", "photo.jpg", "photo.png"}));
    }

    // The next conversion to the same path is not disturbed by the leftover.
    ImageConverter::convert(source, destination, uti::UTType::jpeg(), ImageConverter::Configuration{});
    EXPECT_TRUE(isCompleteImage(destination));
    EXPECT_EQ(fixtures::pixelSizeOf(destination), (fixtures::PixelSize{1600, 1200}));
}

// Stop pressed while a batch converts two files at a time: the files already
// converting finish, no further file starts, and what was written is complete.
TEST(StopDuringRun, LeavesCompleteOutputsOnlyAndEveryEarlierFileIntact) {
    TemporaryFolder scratch;
    const auto dropped = scratch / "dropped";
    const auto output = scratch / "output";
    std::filesystem::create_directory(dropped);
    std::filesystem::create_directory(output);
    constexpr int fileCount = 16;
    for (int i = 0; i < fileCount; ++i)
        fixtures::writeImage(dropped / ("photo-" + std::to_string(i) + ".png"), 900, 600, 3);
    fixtures::writeImage(output / "from-an-earlier-run.jpg", 90, 60, 3);
    const FolderSnapshot droppedBefore(dropped);
    const FolderSnapshot outputBefore(output);

    ModelBatch batch(scratch.path(), output, uti::UTType::jpeg());
    batch.model().setMaxThreadsForTesting(2);
    ASSERT_TRUE(batch.importAndWait({dropped}));
    ASSERT_EQ(batch.model().files().size(), std::size_t{fileCount});
    QObject::connect(&batch.model(), &ViewModel::doneFilesChanged, [&] {
        if (batch.model().doneFiles().size() == 2)
            batch.model().stopConversion();
    });
    ASSERT_TRUE(batch.convertAndWait()) << "the run did not end after Stop";

    EXPECT_EQ(batch.model().windowState(), WindowState::stopped);
    const auto& done = batch.model().doneFiles();
    EXPECT_GE(done.size(), 2u);
    EXPECT_LT(done.size(), std::size_t{fileCount}) << "Stop did not stop the run";
    for (const auto& file : done)
        EXPECT_TRUE(isCompleteImage(batch.outputOf(file.url))) << file.url;
    for (const auto& file : batch.model().files())
        EXPECT_FALSE(std::filesystem::exists(batch.outputOf(file.url))) << file.url << " was written after Stop";
    EXPECT_EQ(droppedBefore.damagedFiles(), std::vector<std::string>{});
    EXPECT_EQ(outputBefore.damagedFiles(), std::vector<std::string>{});
    EXPECT_EQ(temporaryFilesUnder(scratch.path()), std::vector<std::filesystem::path>{});
}

} // namespace
