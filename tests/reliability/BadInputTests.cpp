// Bad input, as one table: each row drops a folder holding one awkward input among
// good images onto the window, converts the batch, and states what the user gets.
// Every row also holds the promises that do not depend on the input: the import and
// the run end (no hang), memory stays bounded (a bomb fails fast instead of asking
// for gigabytes), every other image of the batch converts, each file is listed once,
// nothing in the dropped folder changes, and no partial or temporary file is left
// among the outputs. A file that fails is named in one printed line that says why.
#include "Fixtures.h"
#include "FolderSnapshot.h"
#include "ModelBatch.h"
#include "support/HostileHEIF.h"
#include "support/HostileSVG.h"
#include "support/RowName.h"
#include "support/RunAsNobody.h"
#include "StandardOutputCapture.h"
#include "support/TemporaryFolder.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Far above what converting these small images needs, far below what one decoded
// 30000 x 30000 image would take (3.6 GB).
constexpr std::size_t memoryLimit = std::size_t{1} << 30;

enum class Outcome {
    converts,     // listed and converted into a complete image
    failsWithLine, // listed, not converted, named in a "Conversion failed for" line
    folderSkipped, // a folder the walk cannot list: a line names it, the rest imports
};

struct BadInputRow {
    std::string name;
    // Writes the input into the dropped folder; returns the path whose fate the row states.
    fs::path (*write)(const fs::path& folder);
    Outcome outcome;
    // Text the printed line must hold after the file's name; empty: any reason.
    std::string reason = {};
    const uti::UTType& (*type)() = &uti::UTType::png;
    // For rows that convert: what the output holds (0 x 0, 0 bands: not checked).
    fixtures::PixelSize outputSize = {};
    int outputBands = 0;
    bool deleteAfterImport = false;
};

void PrintTo(const BadInputRow& row, std::ostream* out) { *out << row.name; }

// --- The inputs ---------------------------------------------------------------------

fs::path truncatedCopy(const fs::path& folder, const std::string& name, double fraction) {
    const fs::path whole = folder.parent_path() / ("whole-" + name);
    fixtures::writeImage(whole, 64, 48, 3);
    fixtures::writeBytes(folder / name, fixtures::truncated(whole, fraction));
    fs::remove(whole);
    return folder / name;
}

fs::path truncatedJPEG(const fs::path& folder) { return truncatedCopy(folder, "truncated.jpg", 0.5); }
fs::path truncatedPNG(const fs::path& folder) { return truncatedCopy(folder, "truncated.png", 0.5); }
fs::path truncatedHEIC(const fs::path& folder) { return truncatedCopy(folder, "truncated.heic", 0.6); }

fs::path corruptHeader(const fs::path& folder) {
    const fs::path path = folder / "corrupt-header.jpg";
    fixtures::writeImage(path, 64, 48, 3);
    std::string bytes = fixtures::readBytes(path);
    // The frame header (SOF0: FF C0, length, precision, height, width) declares 0 x 0.
    const auto frame = bytes.find("\xff\xc0");
    if (frame == std::string::npos)
        throw std::runtime_error("no frame header in " + path.string());
    bytes.replace(frame + 5, 4, std::string(4, '\0'));
    fixtures::writeBytes(path, bytes);
    return path;
}

fs::path emptyFile(const fs::path& folder) {
    fixtures::writeBytes(folder / "empty.png", "");
    return folder / "empty.png";
}

fs::path pngNamedJPEG(const fs::path& folder) {
    const fs::path png = folder.parent_path() / "real.png";
    fixtures::writeImage(png, 64, 48, 3);
    fs::rename(png, folder / "png-with-jpeg-extension.jpg");
    return folder / "png-with-jpeg-extension.jpg";
}

fs::path textNamedPNG(const fs::path& folder) {
    fixtures::writeBytes(folder / "notes-with-png-extension.png", "Shopping list: bread, milk.\n");
    return folder / "notes-with-png-extension.png";
}

fs::path pngBomb(const fs::path& folder) {
    fixtures::writeBytes(folder / "bomb-30000x30000.png", fixtures::pngDeclaringSize(30000, 30000));
    return folder / "bomb-30000x30000.png";
}

// Found by fuzzing: poppler takes minutes, or every gigabyte there is, over a PDF whose
// cross-reference offset lies past the end of the file when an object in it is left open.
fs::path pdfPointingPastItsEnd(const fs::path& folder) {
    fixtures::writeBytes(folder / "cross-reference-past-the-end.pdf", "%PDF\n1 0obj<</<<>>stream\nstartxref76");
    return folder / "cross-reference-past-the-end.pdf";
}

fs::path tooWideForWebP(const fs::path& folder) {
    fixtures::writeImage(folder / "16384x4.png", 16384, 4, 3);
    return folder / "16384x4.png";
}

fs::path cmykWithProfile(const fs::path& folder) {
    fixtures::writeCMYKJPEG(folder / "cmyk-with-profile.jpg", 64, 48, true);
    return folder / "cmyk-with-profile.jpg";
}

fs::path cmykWithoutProfile(const fs::path& folder) {
    fixtures::writeCMYKJPEG(folder / "cmyk-no-profile.jpg", 64, 48, false);
    return folder / "cmyk-no-profile.jpg";
}

fs::path png16WithAlpha(const fs::path& folder) {
    fixtures::writePNG16WithAlpha(folder / "rgba-16-bit.png", 64, 48);
    return folder / "rgba-16-bit.png";
}

fs::path animatedGIF(const fs::path& folder) {
    fixtures::writeAnimatedGIF(folder / "animated.gif", 40, 30, 3);
    return folder / "animated.gif";
}

fs::path imageNamed(const fs::path& folder, const std::string& name) {
    fixtures::writeImage(folder / name, 64, 48, 3);
    return folder / name;
}

fs::path nameWithSpaces(const fs::path& folder) { return imageNamed(folder, "holiday photo 1.png"); }
fs::path nonLatinName(const fs::path& folder) { return imageNamed(folder, "фото 写真.png"); }
fs::path nonUTF8Name(const fs::path& folder) { return imageNamed(folder, "caf\xe9-latin-1.png"); }

fs::path symlinkLoop(const fs::path& folder) {
    fs::create_directory(folder / "nested");
    fs::create_directory_symlink("..", folder / "nested" / "loop-to-parent");
    fs::create_directory_symlink(".", folder / "nested" / "loop-to-itself");
    return imageNamed(folder / "nested", "inside-the-loop.png");
}

// 24 levels, each holding two links to the next, the photo in the last: followed
// link by link, 2^23 paths lead to it. A hard link of it sits in the dropped folder,
// so the name it is listed under is known.
fs::path linksFanningOut(const fs::path& folder) {
    constexpr int levels = 24;
    const auto level = [&](int index) { return folder / "fan-out" / ("level-" + std::to_string(index)); };
    for (int index = 0; index < levels; ++index)
        fs::create_directories(level(index));
    for (int index = 0; index + 1 < levels; ++index) {
        fs::create_directory_symlink(level(index + 1), level(index) / "left");
        fs::create_directory_symlink(level(index + 1), level(index) / "right");
    }
    const fs::path photo = imageNamed(level(levels - 1), "at-the-end.png");
    fs::create_hard_link(photo, folder / "at-the-end-hard-link.png");
    return folder / "at-the-end-hard-link.png";
}

fs::path linkToSystemFolder(const fs::path& folder) {
    fs::create_directory_symlink("/sys", folder / "system");
    return imageNamed(folder, "beside-the-link.png");
}

fs::path svgOfNestedGroups(const fs::path& folder) {
    fixtures::writeBytes(folder / "nested-groups.svg", hostile::svgOfNestedGroups(2000));
    return folder / "nested-groups.svg";
}

fs::path svgOfNestedGroupsNamedJPEG(const fs::path& folder) {
    fixtures::writeBytes(folder / "nested-groups-svg.jpg", hostile::svgOfNestedGroups(2000));
    return folder / "nested-groups-svg.jpg";
}

fs::path svgOfNestedEntities(const fs::path& folder) {
    fixtures::writeBytes(folder / "nested-entities.svg", hostile::svgOfNestedEntities(10));
    return folder / "nested-entities.svg";
}

// An SVG drawing a picture beside it, named so that the import passes the picture over
// (the picture is found by its content, as librsvg finds it).
fs::path svgReferring(const fs::path& folder, const std::string& name, const std::string& picture) {
    fixtures::writeBytes(folder / "picture.dat", picture);
    fixtures::writeBytes(folder / name,
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                         "width=\"100\" height=\"100\"><image xlink:href=\"picture.dat\" width=\"100\" "
                         "height=\"100\"/></svg>");
    return folder / name;
}

fs::path svgReferringToABomb(const fs::path& folder) {
    return svgReferring(folder, "refers-to-30000x30000.svg", fixtures::pngDeclaringSize(30000, 30000));
}

fs::path svgReferringToAPhoto(const fs::path& folder) {
    fixtures::writeImage(folder / "photo.v.png", 64, 48);
    const std::string photo = fixtures::readBytes(folder / "photo.v.png");
    fs::remove(folder / "photo.v.png");
    return svgReferring(folder, "refers-to-a-photo.svg", photo);
}

// 8,100 cells of one 256-pixel tile declaring 23000 x 23000: 17 KB that a decoder
// believing it turns into 529 megapixels. libheif's own limits refuse it.
fs::path heifGridOfOneTile(const fs::path& folder) {
    fixtures::writeSmoothImage(folder / "tile.v.heic", 256, 256);
    const std::string tile = fixtures::readBytes(folder / "tile.v.heic");
    fs::remove(folder / "tile.v.heic");
    fixtures::writeBytes(folder / "grid-23000x23000.heic", hostile::heifGridOfOneTile(tile, 90, 90, 23000, 23000));
    return folder / "grid-23000x23000.heic";
}

fs::path webpOfTwoFramesOnAHugeCanvas(const fs::path& folder) {
    fixtures::writeBytes(folder / "two-frames-16383x16383.webp", fixtures::animatedWebPDeclaringCanvas(16383, 16383, 2));
    return folder / "two-frames-16383x16383.webp";
}

fs::path unreadableFolder(const fs::path& folder) {
    fs::create_directory(folder / "locked");
    imageNamed(folder / "locked", "behind-the-lock.png");
    fs::permissions(folder / "locked", fs::perms::none);
    return folder / "locked";
}

fs::path deletedBeforeConversion(const fs::path& folder) { return imageNamed(folder, "deleted-meanwhile.png"); }

// --- The table ----------------------------------------------------------------------

class BadInputSuite : public testing::TestWithParam<BadInputRow> {
protected:
    bool isUnreadableFolderRow() const { return GetParam().write == &unreadableFolder; }
};

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string() + " (" + std::to_string(fs::file_size(entry.path())) +
                        " bytes)");
    std::sort(names.begin(), names.end());
    return names;
}

std::set<std::pair<dev_t, ino_t>> distinctFiles(const std::vector<ImageFile>& files) {
    std::set<std::pair<dev_t, ino_t>> identities;
    for (const auto& file : files) {
        struct stat status {};
        if (::stat(file.url.c_str(), &status) == 0)
            identities.insert({status.st_dev, status.st_ino});
    }
    return identities;
}

constexpr std::uint64_t kBudgetOfALargeMachine = std::uint64_t(16) << 30;

TEST_P(BadInputSuite, GivesTheUserWhatTheRowSays) {
    const BadInputRow& row = GetParam();
    if (isUnreadableFolderRow()) {
        RUN_AS_NOBODY_WHEN_ROOT();
    }

    TemporaryFolder scratch;
    const fs::path dropped = scratch / "dropped";
    const fs::path output = scratch / "output";
    fs::create_directory(dropped);
    fs::create_directory(output);
    const fs::path good1 = imageNamed(dropped, "good-1.png");
    const fs::path input = row.write(dropped);
    const fs::path good2 = imageNamed(dropped, "good-2.png");
    const FolderSnapshot droppedBefore(dropped);

    ModelBatch batch(scratch.path(), output, row.type());
    // Each row names what fails its file, so the run's memory budget is fixed instead of
    // read from the machine's free memory, which on a busy machine would refuse the
    // largest declared canvases first with another line.
    batch.model().setMemoryBudgetForTesting(kBudgetOfALargeMachine);
    StandardOutputCapture printed;
    ASSERT_TRUE(batch.importAndWait({dropped})) << "the import did not end";
    const std::vector<ImageFile> listed = batch.model().files();
    EXPECT_EQ(distinctFiles(listed).size(), listed.size()) << "a file is listed twice";
    if (row.deleteAfterImport)
        fs::remove(input);
    ASSERT_TRUE(batch.convertAndWait()) << "the run did not end";
    const std::vector<std::string> lines = printed.lines();

    // What every row promises.
    EXPECT_LT(peakResidentBytes(), memoryLimit);
    EXPECT_TRUE(batch.model().files().empty());
    EXPECT_EQ(batch.model().doneFiles().size(), listed.size());
    for (const auto& good : {good1, good2}) {
        const fs::path converted = batch.outputOf(good);
        EXPECT_TRUE(isCompleteImage(converted)) << converted << " was not converted";
    }
    EXPECT_EQ(temporaryFilesUnder(output), std::vector<fs::path>{});
    if (!row.deleteAfterImport) {
        EXPECT_EQ(droppedBefore.damagedFiles(), std::vector<std::string>{});
    }

    const auto failures = linesStartingWith(lines, "Conversion failed for ");
    const auto isListed = std::any_of(listed.begin(), listed.end(),
                                      [&](const ImageFile& file) { return file.url == input; });
    switch (row.outcome) {
    case Outcome::converts: {
        EXPECT_TRUE(isListed);
        EXPECT_EQ(failures, std::vector<std::string>{});
        const fs::path converted = batch.outputOf(input);
        ASSERT_TRUE(isCompleteImage(converted)) << converted << " was not converted";
        if (row.outputSize.width > 0) {
            EXPECT_EQ(fixtures::pixelSizeOf(converted), row.outputSize);
        }
        if (row.outputBands > 0) {
            EXPECT_EQ(fixtures::bandsOf(converted), row.outputBands);
        }
        break;
    }
    case Outcome::failsWithLine: {
        EXPECT_TRUE(isListed);
        const std::string expected = "Conversion failed for " + input.filename().string() + ": " + row.reason;
        ASSERT_EQ(failures.size(), 1u) << "one line for the one bad file; printed:\n"
                                       << joined(lines) << "written:\n" << joined(namesIn(output));
        EXPECT_EQ(failures.front().rfind(expected, 0), 0u) << failures.front();
        EXPECT_GT(failures.front().size(), expected.size() - row.reason.size()) << "the line gives no reason";
        EXPECT_FALSE(fs::exists(batch.outputOf(input))) << "an output was written for a failed file";
        break;
    }
    case Outcome::folderSkipped: {
        EXPECT_EQ(failures, std::vector<std::string>{});
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(input.filename().string()) != std::string::npos;
        });
        EXPECT_TRUE(named) << "no printed line names the folder that could not be read";
        break;
    }
    }
}

const uti::UTType& webp() { return uti::UTType::webp(); }

INSTANTIATE_TEST_SUITE_P(
    BadInput, BadInputSuite,
    testing::Values(
        BadInputRow{"Truncated JPEG", truncatedJPEG, Outcome::failsWithLine},
        BadInputRow{"Truncated PNG", truncatedPNG, Outcome::failsWithLine},
        BadInputRow{"Truncated HEIC", truncatedHEIC, Outcome::failsWithLine},
        BadInputRow{"JPEG with a corrupt header", corruptHeader, Outcome::failsWithLine},
        BadInputRow{"Empty file", emptyFile, Outcome::failsWithLine, "Cannot create image source."},
        BadInputRow{"PNG named as JPEG", pngNamedJPEG, Outcome::converts, "", &uti::UTType::png, {64, 48}},
        BadInputRow{"Text named as PNG", textNamedPNG, Outcome::failsWithLine, "Cannot create image source."},
        BadInputRow{"PNG declaring 30000 x 30000", pngBomb, Outcome::failsWithLine},
        BadInputRow{"PDF whose cross-reference lies past its end", pdfPointingPastItsEnd, Outcome::failsWithLine,
                    "Cannot create image source."},
        BadInputRow{"PDF whose cross-reference lies past its end, to WebP", pdfPointingPastItsEnd,
                    Outcome::failsWithLine, "Cannot convert to WebP.", webp},
        BadInputRow{"16384 pixels wide, to WebP", tooWideForWebP, Outcome::failsWithLine,
                    "Cannot convert to WebP.", webp},
        BadInputRow{"CMYK JPEG with a profile", cmykWithProfile, Outcome::converts, "", &uti::UTType::png,
                    {64, 48}, 3},
        BadInputRow{"CMYK JPEG without a profile", cmykWithoutProfile, Outcome::converts, "", &uti::UTType::png,
                    {64, 48}, 3},
        BadInputRow{"16-bit PNG with alpha", png16WithAlpha, Outcome::converts, "", &uti::UTType::png, {64, 48},
                    4},
        BadInputRow{"Animated GIF, first frame", animatedGIF, Outcome::converts, "", &uti::UTType::png, {40, 30}},
        BadInputRow{"Name with spaces", nameWithSpaces, Outcome::converts},
        BadInputRow{"Name in Cyrillic and Han letters", nonLatinName, Outcome::converts},
        BadInputRow{"Name with bytes that are not UTF-8", nonUTF8Name, Outcome::converts},
        BadInputRow{"Symbolic-link loops in the dropped tree", symlinkLoop, Outcome::converts},
        BadInputRow{"Links that fan out 24 levels deep", linksFanningOut, Outcome::converts},
        BadInputRow{"Link to the system folder /sys", linkToSystemFolder, Outcome::converts},
        BadInputRow{"SVG of 2000 nested groups", svgOfNestedGroups, Outcome::failsWithLine,
                    "Cannot create image source."},
        BadInputRow{"SVG of 2000 nested groups named as JPEG", svgOfNestedGroupsNamedJPEG, Outcome::failsWithLine,
                    "Cannot create image source."},
        BadInputRow{"SVG of nested entities", svgOfNestedEntities, Outcome::failsWithLine,
                    "Cannot create image source."},
        BadInputRow{"SVG whose image is a PNG declaring 30000 x 30000", svgReferringToABomb, Outcome::failsWithLine,
                    "Cannot finalize destination. (the SVG refers to picture.dat, which is refused"},
        BadInputRow{"SVG whose image is a photo beside it", svgReferringToAPhoto, Outcome::converts, "",
                    &uti::UTType::png, {100, 100}},
        BadInputRow{"HEIC grid of one tile declaring 23000 x 23000", heifGridOfOneTile, Outcome::failsWithLine},
        BadInputRow{"Animated WebP of two frames on a 16383 x 16383 canvas", webpOfTwoFramesOnAHugeCanvas,
                    Outcome::failsWithLine},
        BadInputRow{"Animated WebP of two frames on a 16383 x 16383 canvas, to WebP", webpOfTwoFramesOnAHugeCanvas,
                    Outcome::failsWithLine, "Cannot convert to WebP.", webp},
        BadInputRow{"Unreadable folder in the dropped tree", unreadableFolder, Outcome::folderSkipped},
        BadInputRow{"File deleted between import and conversion", deletedBeforeConversion, Outcome::failsWithLine,
                    "Cannot create image source.", &uti::UTType::png, {}, 0, true}),
    rowName<testing::TestParamInfo<BadInputRow>>);

// The same bomb through the paths that decode for the screen: a thumbnail and a
// preview fail fast instead of allocating the declared image.
TEST(DecompressionBomb, ThumbnailAndPreviewFailWithinBoundedMemory) {
    TemporaryFolder scratch;
    const fs::path bomb = pngBomb(scratch.path());
    const ImageFile record(bomb);
    EXPECT_FALSE(ImageConverter::thumbnail(bomb, Size{480, 480}, 2).has_value());
    EXPECT_ANY_THROW(ImageFile::Preview(record, uti::UTType::jpeg(), ImageConverter::Configuration{}));
    EXPECT_LT(peakResidentBytes(), memoryLimit);
}

} // namespace
