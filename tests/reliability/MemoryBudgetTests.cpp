// The batch's memory budget under real conversions: whatever the batch holds, the
// process stays within the budget plus a margin for what is not a conversion (Qt,
// libvips, the test), and every file either converts or fails with a line.
#include "Fixtures.h"
#include "FolderSnapshot.h"
#include "ModelBatch.h"
#include "StandardOutputCapture.h"
#include "support/TemporaryFolder.h"

#include "MarrowvaneKit/ImageConverter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t megabyte = 1024 * 1024;
constexpr std::uint64_t budget = 400 * megabyte;
constexpr std::uint64_t margin = 300 * megabyte;

// Eight 12-megapixel photos to WebP with eight workers: all eight at once take about
// 900 MB; within the budget they convert one at a time. A tiny PNG declaring
// 20000 x 20000 needs far more than the budget and must not start.
TEST(MemoryBudget, ABatchOfLargePhotosStaysWithinTheBudget) {
    TemporaryFolder scratch;
    const fs::path dropped = scratch / "dropped";
    const fs::path output = scratch / "output";
    fs::create_directory(dropped);
    fs::create_directory(output);
    std::vector<fs::path> photos;
    for (int index = 0; index < 8; ++index) {
        photos.push_back(dropped / ("photo-" + std::to_string(index) + ".jpg"));
        fixtures::writeSmoothImage(photos.back(), 4000, 3000);
    }
    const fs::path huge = dropped / "declares-20000x20000.png";
    fixtures::writeBytes(huge, fixtures::pngDeclaringSize(20000, 20000));

    ModelBatch batch(scratch.path(), output, uti::UTType::webp());
    batch.model().setMaxThreadsForTesting(8);
    batch.model().setMemoryBudgetForTesting(budget);
    StandardOutputCapture printed;
    ASSERT_TRUE(batch.importAndWait({dropped}));
    ASSERT_EQ(batch.model().files().size(), 9u);
    ASSERT_TRUE(batch.convertAndWait()) << "the run did not end";

    EXPECT_LT(peakResidentBytes(), budget + margin);
    for (const fs::path& photo : photos)
        EXPECT_TRUE(isCompleteImage(batch.outputOf(photo))) << photo << " was not converted";
    const std::vector<std::string> lines = printed.lines();
    const std::string expected =
        "Conversion failed for declares-20000x20000.png: too large to convert to WebP on this machine: it needs about ";
    const auto failure = std::find_if(lines.begin(), lines.end(),
                                      [&](const std::string& line) { return line.rfind(expected, 0) == 0; });
    EXPECT_NE(failure, lines.end()) << "no line for the file that needs more than the budget";
    EXPECT_FALSE(fs::exists(batch.outputOf(huge)));
    EXPECT_EQ(batch.model().doneFiles().size(), 9u);
}

// An SVG declaring 100 x 100 whose <image> is a 6000 x 6000 photo beside it: librsvg
// decodes the photo whole, so the estimate counts its 36 megapixels, not the SVG's 10,000.
TEST(MemoryBudget, AnSVGCountsThePicturesItRefersTo) {
    TemporaryFolder scratch;
    const fs::path dropped = scratch / "dropped";
    fs::create_directory(dropped);
    fixtures::writeSmoothImage(scratch / "photo.png", 6000, 6000);
    fs::rename(scratch / "photo.png", dropped / "photo.dat"); // found by its content, not listed
    fs::create_directory(scratch / "output");
    const fs::path svg = dropped / "refers-to-6000x6000.svg";
    fixtures::writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "width=\"100\" height=\"100\"><image xlink:href=\"photo.dat\" width=\"100\" "
                              "height=\"100\"/></svg>");

    ModelBatch batch(scratch.path(), scratch / "output", uti::UTType::png());
    batch.model().setMemoryBudgetForTesting(300 * megabyte);
    StandardOutputCapture printed;
    ASSERT_TRUE(batch.importAndWait({dropped}));
    ASSERT_EQ(batch.model().files().size(), 1u);
    EXPECT_EQ(batch.model().files().front().referencedPixels, 6000u * 6000u);
    ASSERT_TRUE(batch.convertAndWait()) << "the run did not end";

    const std::vector<std::string> lines = printed.lines();
    const std::string expected =
        "Conversion failed for refers-to-6000x6000.svg: too large to convert to PNG on this machine: it needs about ";
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(expected, 0) == 0; }),
              lines.end())
        << "the SVG was sized from its own 100 x 100";
    EXPECT_LT(peakResidentBytes(), 300 * megabyte + margin);
}

} // namespace
