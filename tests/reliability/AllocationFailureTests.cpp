// Decodes that cannot get their memory: on a machine with less room than an image
// declares, the file fails and the process goes on. Each case runs in a child whose
// address space is limited to what it maps at the start plus a little room.
#include "ChildModes.h"
#include "Fixtures.h"
#include "support/HostileHEIF.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ChildResult {
    QProcess::ExitStatus status;
    int exitCode;
    QString output;
};

ChildResult decodeWithRoom(std::uint64_t roomBytes, const fs::path& source) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(child_modes::decodeWithRoom), QString::number(roomBytes),
                 QString::fromStdString(source.string())});
    EXPECT_TRUE(child.waitForFinished(240'000)) << "the child did not end";
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAll())};
}

// A 16000 x 16000 HEIF grid of one tile (within libheif's size limit): libheif decodes
// it into 0.4 GB of planes and 0.8 GB of RGB on threads of its own, and with 1.5 GB of
// room it throws (its threads cannot all be made) out through libvips' C code.
TEST(AllocationFailure, AHEIFGridLargerThanTheRoomFailsTheFileWithoutEndingTheProcess) {
    TemporaryFolder folder;
    fixtures::writeSmoothImage(folder / "tile.heic", 256, 256);
    const fs::path grid = folder / "grid-16000x16000.heic";
    fixtures::writeBytes(grid, hostile::heifGridOfOneTile(fixtures::readBytes(folder / "tile.heic"), 63, 63, 16000,
                                                          16000));
    ASSERT_EQ(fixtures::pixelSizeOf(grid), (fixtures::PixelSize{16000, 16000})) << "the grid does not open";

    const ChildResult result = decodeWithRoom(std::uint64_t{1500} << 20, grid);
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QLatin1String("thumbnail: none"))) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QLatin1String("preview: "))) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(QLatin1String("preview: made"))) << result.output.toStdString();
}

} // namespace
