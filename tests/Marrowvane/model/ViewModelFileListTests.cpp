/*
 * Checks how the view model keeps its size preset in step with the file type, and how stepping and
 * removal work on the file list. Stepping looks up the given file in the list and moves the
 * compared file to its neighbour, so it depends on what setFiles and removeFile left there. Files
 * are compared by value.
 */
#include "ModelTest.h"

namespace {

using ViewModelFileListTest = ModelTest;

// Byte count and pixel size are the same for each file, so these files differ only in their path.
ImageFile fileAt(const char* path) { return ImageFile(path, 100, Size{4, 3}); }

struct FileTypeChange {
    const char* name;
    uti::UTType from, to;
    std::string sizeBefore, sizeAfter;
};

class SetFileTypeTest : public ModelTest, public ::testing::WithParamInterface<FileTypeChange> {};

TEST_P(SetFileTypeTest, TheSizePresetFollowsIconTypes) {
    const FileTypeChange& change = GetParam();
    const std::vector<std::vector<PixelSize>> lists = {PixelSize::videoSizes(), PixelSize::icoSizes(),
                                                       PixelSize::icnsSizes(), {PixelSize::custom()}};
    // Finds the starting preset by its name. If a name occurs in more than one list, the last
    // match stays set.
    for (const auto& list : lists) {
        for (const PixelSize& size : list) {
            if (size.name == change.sizeBefore)
                model->setMaxSize(size);
        }
    }
    // Stops a row whose preset name was not found before it can test the wrong starting point.
    ASSERT_EQ(model->maxSize().name, change.sizeBefore);

    model->setFileType(change.from, change.to);
    EXPECT_EQ(model->maxSize().name, change.sizeAfter);
    EXPECT_EQ(model->fileType(), change.to);
}

// Changing to ICO selects 256px and to ICNS 512px, while leaving an icon type for PNG goes back to
// Custom. Between two types that are not icons the size stays. ICO to ICO still resets 16px to
// 256px, so setting the same type again is not without effect.
INSTANTIATE_TEST_SUITE_P(
    Changes, SetFileTypeTest,
    ::testing::Values(FileTypeChange{"JpegToIco", uti::UTType::jpeg(), uti::UTType::ico(), "Custom", "256px"},
                      FileTypeChange{"IcoToIcns", uti::UTType::ico(), uti::UTType::icns(), "256px", "512px"},
                      FileTypeChange{"IcnsToPng", uti::UTType::icns(), uti::UTType::png(), "512px", "Custom"},
                      FileTypeChange{"JpegToPngKeepsTheSize", uti::UTType::jpeg(), uti::UTType::png(), "1080p",
                                     "1080p"},
                      FileTypeChange{"IcoToIcoResetsTheSize", uti::UTType::ico(), uti::UTType::ico(), "16px",
                                     "256px"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewModelFileListTest, SteppingWrapsAtBothEnds) {
    const ImageFile a = fileAt("/p/a.png"), b = fileAt("/p/b.png"), c = fileAt("/p/c.png");
    model->setFiles({a, b, c});

    model->showPreviousFile(a);
    EXPECT_EQ(model->comparingFile(), c);
    model->showNextFile(c);
    EXPECT_EQ(model->comparingFile(), a);
    model->showNextFile(a);
    EXPECT_EQ(model->comparingFile(), b);
    model->showPreviousFile(b);
    EXPECT_EQ(model->comparingFile(), a);
}

TEST_F(ViewModelFileListTest, SteppingWithOneFileStaysOnIt) {
    const ImageFile a = fileAt("/p/a.png");
    model->setFiles({a});
    model->showNextFile(a);
    EXPECT_EQ(model->comparingFile(), a);
    // Cleared first, so that the last check can pass only if stepping back sets the file itself.
    model->setComparingFile(std::nullopt);
    model->showPreviousFile(a);
    EXPECT_EQ(model->comparingFile(), a);
}

TEST_F(ViewModelFileListTest, SteppingFromAFileNoLongerListedDoesNothing) {
    const ImageFile a = fileAt("/p/a.png"), b = fileAt("/p/b.png");
    model->setFiles({a, b});
    model->setComparingFile(b);
    model->removeFile(b);

    model->showNextFile(b);
    model->showPreviousFile(b);
    EXPECT_EQ(model->comparingFile(), b) << "the compare view keeps showing the removed file";

    // A file with the same URL but other contents is another file.
    model->showNextFile(ImageFile("/p/a.png", 999, Size{4, 3}));
    EXPECT_EQ(model->comparingFile(), b);
}

// With a, b, a in the list, removing a leaves b, a; taking the last match would leave a, b, and
// taking both only b. Removing a file that is not listed changes nothing.
TEST_F(ViewModelFileListTest, RemovingTakesOnlyTheFirstEqualEntry) {
    const ImageFile a = fileAt("/p/a.png"), b = fileAt("/p/b.png");
    model->setFiles({a, b, a});
    model->removeFile(fileAt("/p/missing.png"));
    EXPECT_EQ(model->files().size(), 3u);
    model->removeFile(a);
    EXPECT_EQ(model->files(), (std::vector<ImageFile>{b, a}));
}

} // namespace
