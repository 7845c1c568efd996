// Every kind of source pixels converts to every writable type.

#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

using namespace imageio;
using fixtures::TemporaryFolder;

namespace {

// A maker may be listed under more than one file name: cmyk is saved both as a JPEG and as a TIFF,
// which tests two ways of reading the same pixels.
struct SourceKind {
    const char* name;
    // A pointer to the maker, so building the table makes no image; the test calls it when it
    // runs.
    fixtures::Image (*make)();
    const char* fileName;
};

fixtures::Image grey() {
    auto rgb = fixtures::markedImage(48, 32);
    // Stays null if the conversion fails, which the test's ASSERT_TRUE(image) then reports.
    VipsImage* out = nullptr;
    vips_colourspace(rgb.get(), &out, VIPS_INTERPRETATION_B_W, nullptr);
    return fixtures::Image(out);
}

fixtures::Image greyAlpha() {
    auto g = grey();
    return fixtures::withTransparentBorder(g.get(), 4);
}

fixtures::Image rgba() {
    auto rgb = fixtures::markedImage(48, 32);
    return fixtures::withTransparentBorder(rgb.get(), 4);
}

fixtures::Image rgb16() { return fixtures::sixteenBitGradient(48, 32); }

fixtures::Image rgba16() {
    auto rgb = fixtures::sixteenBitGradient(48, 32);
    VipsImage* alpha = nullptr;
    // An alpha of 40000 out of 65535 is about 61 % opaque, so the added band is neither empty nor
    // full.
    vips_bandjoin_const1(rgb.get(), &alpha, 40000.0, nullptr);
    VipsImage* cast = nullptr;
    vips_cast(alpha, &cast, VIPS_FORMAT_USHORT, nullptr);
    VipsImage* labelled = nullptr;
    // Only the label changes here, not the samples: RGB16 tells later steps that values run to
    // 65535, not 255.
    vips_copy(cast, &labelled, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr);
    // libvips images hold references to the images they are computed from, so these two can be let
    // go once the labelled one exists.
    g_object_unref(alpha);
    g_object_unref(cast);
    return fixtures::Image(labelled);
}

fixtures::Image cmyk() {
    auto rgb = fixtures::markedImage(48, 32);
    VipsImage* out = nullptr;
    // Both names are profiles built into libvips, so no profile file is needed on disk.
    vips_icc_transform(rgb.get(), &out, "cmyk", "input_profile", "srgb", nullptr);
    return fixtures::Image(out);
}

const SourceKind kinds[] = {
    {"grey", grey, "grey.png"},         {"grey_alpha", greyAlpha, "grey-alpha.png"}, {"rgba", rgba, "rgba.png"},
    {"rgb16", rgb16, "rgb16.png"},      {"rgba16", rgba16, "rgba16.png"},           {"cmyk", cmyk, "cmyk.jpg"},
    {"cmyk_tiff", cmyk, "cmyk.tif"},
};

struct Case {
    SourceKind kind;
    std::string type;
};

// Pairs each of the seven kinds with each type writable on this machine, so ten writable types
// would give 70 tests.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (const auto& kind : kinds)
        for (const auto& type : writableTypeIdentifiers()) all.push_back({kind, type});
    return all;
}

class SourceKinds : public testing::TestWithParam<Case> {};

// Takes one kind through the whole path: made, saved, opened, converted into memory, then opened
// again from those bytes and decoded, so an output that cannot be read back fails too.
TEST_P(SourceKinds, ConvertToEveryType) {
    const Case& c = GetParam();
    TemporaryFolder folder;
    auto image = c.kind.make();
    ASSERT_TRUE(image);
    fixtures::save(image.get(), folder / c.kind.fileName);
    auto source = ImageSource::createWithURL(folder / c.kind.fileName);
    ASSERT_TRUE(source);
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, c.type, 1);
    ASSERT_TRUE(destination);
    // The limit is below the 48-pixel width of the sources, so each conversion also has to scale
    // down.
    destination->addImageFromSource(*source, 0, {{kImageDestinationImageMaxPixelSize, 40.0}});
    ASSERT_TRUE(destination->finalize()) << destination->errorDescription();
    auto back = ImageSource::createWithData(buffer);
    ASSERT_TRUE(back);
    auto decoded = back->createImageAtIndex(0);
    ASSERT_TRUE(decoded);
    if (c.type != "com.apple.icns") {
        EXPECT_EQ(decoded->width(), 40);
        // 32 x 40 / 48 is 26.67, which rounds to 27.
        EXPECT_EQ(decoded->height(), 27);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, SourceKinds, testing::ValuesIn(cases()), [](const testing::TestParamInfo<Case>& info) {
    // Kind and type together keep the names distinct, as in "grey_to_public_png".
    std::string name = std::string(info.param.kind.name) + "_to_" + info.param.type;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(Frames, OnlyTheFirstFrameIsConverted) {
    TemporaryFolder folder;
    auto red = fixtures::flatImage(32, 24, 255, 0, 0);
    auto blue = fixtures::flatImage(32, 24, 0, 0, 255);
    VipsImage* frames[3] = {red.get(), blue.get(), blue.get()};
    VipsImage* strip = nullptr;
    // One image across stacks the frames downwards into a strip of 32 x 72.
    ASSERT_EQ(vips_arrayjoin(frames, &strip, 3, "across", 1, nullptr), 0);
    fixtures::Image animation(strip);
    // The page height marks where the strip is cut: 72 / 24 gives three frames. Without it the
    // strip would be one tall picture.
    vips_image_set_int(animation.get(), VIPS_META_PAGE_HEIGHT, 24);
    fixtures::save(animation.get(), folder / "animated.gif");
    auto source = ImageSource::createWithURL(folder / "animated.gif");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 3u);
    // A frame's own height is expected, not the strip's 72.
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyPixelHeight).toLongLong(), 24);
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, "public.png", 1);
    destination->addImageFromSource(*source, 0, {});
    ASSERT_TRUE(destination->finalize());
    auto decoded = fixtures::load(buffer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Ysize, 24);
    // The first frame is red and the others blue, so a high red average shows which one was
    // converted; the margin below 255 allows for small colour changes.
    EXPECT_GT(fixtures::averageColour(decoded.get(), 0, 0, 32, 24).r, 200);
}

} // namespace
