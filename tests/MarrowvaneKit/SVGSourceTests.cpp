// SVG sources: the same picture for every output type, with references resolved
// against the SVG's own folder, and hostile XML that fails at once.
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"

#include "TestImages.h"
#include "support/HostileSVG.h"
#include "support/RowName.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

namespace fs = std::filesystem;

const ImageConverter::Configuration originalSize{ResizeMode::original, PixelSize::custom(), 0.9, false};

// The RGBA value at (x, y) of an image file, read with libvips; alpha 255 when the
// file has none. All -1 when the file cannot be read.
std::array<double, 4> pixelAt(const fs::path& path, int x, int y) {
    // The value -1 lies outside the range of real channels, so an unreadable file fails each
    // lower-bound check on a channel.
    std::array<double, 4> rgba{-1, -1, -1, -1};
    VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
    if (!image)
        return rgba;
    // Both pointers start as null because the calls below may stop at the first failure; the
    // cleanup then runs on every path, and g_free accepts null.
    VipsImage* srgb = nullptr;
    double* values = nullptr;
    int count = 0;
    // Converting to sRGB first makes the channels comparable across formats. The calls depend on
    // each other from left to right, and the count check protects the indexing: a result with
    // fewer than three bands leaves the -1 values.
    if (vips_colourspace(image, &srgb, VIPS_INTERPRETATION_sRGB, nullptr) == 0 &&
        vips_getpoint(srgb, &values, &count, x, y, nullptr) == 0 && count >= 3) {
        rgba = {values[0], values[1], values[2], count >= 4 ? values[3] : 255.0};
    }
    // vips_getpoint allocates the array, and the caller has to free it.
    g_free(values);
    if (srgb)
        g_object_unref(srgb);
    g_object_unref(image);
    vips_error_clear();
    return rgba;
}

// Holds the function that returns the type, so the type is fetched when the test runs and not when
// the table is built.
struct OutputRow {
    std::string name;
    const uti::UTType& (*type)();
};
void PrintTo(const OutputRow& row, std::ostream* out) { *out << row.name; }

class SVGWithPictureBesideIt : public testing::TestWithParam<OutputRow> {};

TEST_P(SVGWithPictureBesideIt, ShowsThePictureInEveryOutputType) {
    const uti::UTType& type = GetParam().type();
    const std::vector<uti::UTType> writable = ImageConverter::supportedOutputTypes();
    // Encoders depend on the installed libraries, so a type that cannot be written here is skipped
    // and not counted as a failure.
    if (std::find(writable.begin(), writable.end(), type) == writable.end())
        GTEST_SKIP() << "no encoder for " << type.identifier() << " here";
    TemporaryFolder folder;
    // A plain red picture, referred to by a relative name as an editor saves it.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "picture.png").string()), "PNG"));
    test_images::writeBytes(folder / "drawing.svg",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"20\" height=\"20\"><image xlink:href=\"picture.png\" width=\"20\" "
                            "height=\"20\"/></svg>");

    // The name has no extension: the format must follow from the type argument, and libvips
    // recognizes it from the content when reading back.
    const fs::path output = folder / "out";
    ImageConverter::convert(folder / "drawing.svg", output, type, originalSize);

    // The picture fills the 20 x 20 drawing, so (10, 10) lies well inside it, away from edges that
    // lossy encoders blur.
    const std::array<double, 4> centre = pixelAt(output, 10, 10);
    EXPECT_GT(centre[3], 250) << "the picture is missing: the centre is transparent";
    // JPEG has no alpha and always reads as 255, so for that row only the colour shows whether the
    // picture was drawn. White would pass the red check but not the green one. The bounds are
    // loose because lossy formats shift pure red slightly.
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SVGWithPictureBesideIt,
                         testing::Values(OutputRow{"PNG", &uti::UTType::png}, OutputRow{"HEIC", &uti::UTType::heic},
                                         OutputRow{"WebP", &uti::UTType::webp},
                                         OutputRow{"JPEG", &uti::UTType::jpeg}),
                         rowName<testing::TestParamInfo<OutputRow>>);

// The file name is a separate field since its extension is part of the case. The content is a
// function, so the large text is built only when its test runs.
struct HostileRow {
    std::string name;
    std::string fileName;
    std::string (*content)();
};
void PrintTo(const HostileRow& row, std::ostream* out) { *out << row.name; }

class HostileSVG : public testing::TestWithParam<HostileRow> {};

// Each used to crash the process (stack overflow in the renderer) or parse for minutes.
TEST_P(HostileSVG, FailsAtOnceAsAnUnreadableImage) {
    TemporaryFolder folder;
    const fs::path path = folder / GetParam().fileName;
    test_images::writeBytes(path, GetParam().content());

    // A file that cannot be read gives dimensions of 0 x 0 and not an exception, whereas convert
    // below has to throw.
    EXPECT_EQ(ImageFile(path).dimensions, (Size{0, 0}));
    EXPECT_FALSE(ImageConverter::thumbnail(path, Size{480, 480}, 2).has_value());
    // PNG and WebP are both tried because WebP output has an encoder route of its own; each must
    // reject the source.
    for (const uti::UTType* type : {&uti::UTType::png(), &uti::UTType::webp()})
        EXPECT_ANY_THROW(ImageConverter::convert(path, folder / "out", *type, originalSize)) << type->identifier();
    // Neither failed conversion may leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// The second row puts the same XML under a JPEG name, so protection that looked only at the
// extension would miss it.
INSTANTIATE_TEST_SUITE_P(
    XML, HostileSVG,
    testing::Values(HostileRow{"2000 nested groups", "nested-groups.svg",
                               [] { return hostile::svgOfNestedGroups(2000); }},
                    HostileRow{"2000 nested groups named as JPEG", "nested-groups.jpg",
                               [] { return hostile::svgOfNestedGroups(2000); }},
                    HostileRow{"Nested entities", "nested-entities.svg",
                               [] { return hostile::svgOfNestedEntities(10); }}),
    rowName<testing::TestParamInfo<HostileRow>>);

// The parser's limits leave room for real drawings: a 12 MB file of 200,000 shapes,
// nested 200 groups deep, converts at its own size.
TEST(LargeSVG, ConvertsWithTheParsersLimitsKept) {
    TemporaryFolder folder;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">";
    for (int level = 0; level < 200; ++level)
        svg += "<g>";
    // The remainders keep x at 396 or less and y at 292 or less, so the shapes stay within 400 x
    // 300. The colour number runs from 100000 to 299999, which always has the six digits that a
    // hex colour needs.
    for (int shape = 0; shape < 200000; ++shape)
        svg += "<rect x=\"" + std::to_string(shape % 397) + "\" y=\"" + std::to_string(shape % 293) +
               "\" width=\"3\" height=\"3\" fill=\"#" + std::to_string(100000 + shape % 899999) + "\"/>\n";
    for (int level = 0; level < 200; ++level)
        svg += "</g>";
    svg += "</svg>";
    // 10u << 20 is 10,485,760 bytes. This keeps the test meaningful if someone shortens the loops:
    // a smaller file would no longer show that large drawings pass.
    ASSERT_GT(svg.size(), 10u << 20);
    test_images::writeBytes(folder / "large.svg", svg);

    EXPECT_EQ(ImageFile(folder / "large.svg").dimensions, (Size{400, 300}));
    ImageConverter::convert(folder / "large.svg", folder / "large.png", uti::UTType::png(), originalSize);
    // Some shape is sure to cover this point. 397 and 293 are primes, so every pair of remainders
    // occurs within 397 * 293 = 116,321 shapes, fewer than the 200,000 drawn. An unreadable file
    // would give -1 and fail.
    EXPECT_GT(pixelAt(folder / "large.png", 200, 150)[3], 0);
}

} // namespace
