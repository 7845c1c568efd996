// Every readable type opens, reports its size and decodes; fixtures are made here.

#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

using namespace imageio;
using fixtures::TemporaryFolder;

namespace {

// One row of the table. The identifier is looked up in the readable list, picks the way the
// fixture is made and must be the type the opened source reports. The SVG, icon and PDF rows never
// use saveOptions.
struct ReadableFixture {
    const char* identifier;
    const char* fileName;
    // A value starting with "magick:" is no saver option: the text after the prefix names an
    // ImageMagick format, so "magick:BMP" passes "BMP".
    const char* saveOptions;  // libvips options for making the fixture; "" for the default saver
};

// Declares 64 x 48, the size the raster fixtures are made in, so the size checks below hold for
// this row too.
const char* svgText =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
    "<rect width=\"32\" height=\"48\" fill=\"#ff0000\"/><rect x=\"32\" width=\"32\" height=\"48\" fill=\"#0000ff\"/>"
    "</svg>";

class Readable : public testing::TestWithParam<ReadableFixture> {};

TEST_P(Readable, OpensDecodesAndThumbnails) {
    const ReadableFixture& row = GetParam();
    const auto readable = readableTypeIdentifiers();
    // What can be read is asked at run time, so a row for a type this machine lacks is skipped
    // instead of failing.
    if (std::find(readable.begin(), readable.end(), row.identifier) == readable.end())
        GTEST_SKIP() << row.identifier << " is not readable on this machine";
    TemporaryFolder folder;
    const auto path = folder / row.fileName;
    const std::string identifier = row.identifier;
    if (identifier == "public.svg-image") {
        fixtures::writeFile(path, svgText);
    } else if (identifier == "com.apple.icns" || identifier == "com.adobe.pdf") {
        // Written by our own encoders (no libvips saver exists).
        auto image = fixtures::markedImage(64, 48);
        // addImageFromSource takes an opened source, not pixels, so the marked image goes through
        // a PNG on disk first.
        fixtures::save(image.get(), folder / "marked.png");
        auto source = ImageSource::createWithURL(folder / "marked.png");
        auto destination = ImageDestination::createWithURL(path, identifier, 1);
        ASSERT_TRUE(destination);
        destination->addImageFromSource(*source, 0, {});
        // The file at path is opened further down, so it must be finished here.
        ASSERT_TRUE(destination->finalize());
    } else if (std::string(row.saveOptions).rfind("magick:", 0) == 0) {
        // Formats libvips writes only through ImageMagick, by name.
        auto image = fixtures::markedImage(64, 48);
        fixtures::loadVipsModules();
        // Adding 7 steps over "magick:" to the bare format name, and the closing nullptr ends the
        // list of options.
        ASSERT_EQ(vips_magicksave(image.get(), path.c_str(), "format", row.saveOptions + 7, nullptr), 0)
            << vips_error_buffer();
    } else {
        auto image = fixtures::markedImage(64, 48);
        fixtures::save(image.get(), path, row.saveOptions);
    }
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source) << row.fileName;
    // The type is compared with the row's identifier, not with the file extension: a.ppm must
    // report public.pbm.
    EXPECT_EQ(source->typeIdentifier(), identifier);
    const auto properties = source->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    const qint64 width = properties->value(kImagePropertyPixelWidth).toLongLong();
    const qint64 height = properties->value(kImagePropertyPixelHeight).toLongLong();
    // The 64 x 48 picture comes back 48 wide from an icon file, so this row has its own width and
    // leaves the height unchecked.
    if (identifier == "com.apple.icns") {
        EXPECT_EQ(width, 48);
    } else {
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
    }
    // The last value bounds the longer side: 64 x 48 shrinks to 16 x 12, and a 48-pixel icon also
    // ends at 16.
    auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 16.0});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(std::max(thumbnail->width(), thumbnail->height()), 16);
    auto full = source->createImageAtIndex(0);
    ASSERT_TRUE(full);
    // Compared with the reported width instead of 64, so that the check also holds for icons.
    EXPECT_EQ(full->width(), width);
    // Any readable type converts.
    QByteArray buffer;
    // The destination is given the buffer's address, so the buffer is declared first and outlives
    // it.
    auto destination = ImageDestination::createWithData(&buffer, "public.png", 1);
    destination->addImageFromSource(*source, 0, {});
    EXPECT_TRUE(destination->finalize()) << destination->errorDescription();
}

INSTANTIATE_TEST_SUITE_P(
    Types, Readable,
    testing::Values(ReadableFixture{"public.jpeg", "a.jpg", ""}, ReadableFixture{"public.png", "a.png", ""},
                    ReadableFixture{"public.heic", "a.heic", "[compression=hevc]"},
                    ReadableFixture{"org.aomedia.avif", "a.avif", "[compression=av1,effort=9]"},
                    ReadableFixture{"org.webmproject.webp", "a.webp", ""}, ReadableFixture{"public.tiff", "a.tif", ""},
                    ReadableFixture{"com.compuserve.gif", "a.gif", ""},
                    ReadableFixture{"public.jpeg-2000", "a.jp2", ""}, ReadableFixture{"public.jxl", "a.jxl", ""},
                    ReadableFixture{"com.microsoft.bmp", "a.bmp", "magick:BMP"},
                    ReadableFixture{"com.microsoft.ico", "a.ico", "magick:ICO"},
                    ReadableFixture{"com.truevision.tga-image", "a.tga", "magick:TGA"},
                    ReadableFixture{"com.adobe.photoshop-image", "a.psd", "magick:PSD"},
                    ReadableFixture{"com.apple.icns", "a.icns", ""}, ReadableFixture{"public.svg-image", "a.svg", ""},
                    ReadableFixture{"com.adobe.pdf", "a.pdf", ""}, ReadableFixture{"public.radiance", "a.hdr", ""},
                    ReadableFixture{"com.ilm.openexr-image", "a.exr", "magick:EXR"},
                    ReadableFixture{"public.pbm", "a.ppm", ""}),
    [](const testing::TestParamInfo<ReadableFixture>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ: "public.jpeg-2000" becomes "public_jpeg_2000".
        std::string name = info.param.identifier;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
