// What users of peer tools most often find broken: orientation, colour, transparency,
// depth, damaged files and decompression bombs.

#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <zlib.h>

using namespace imageio;
using fixtures::Colour;
using fixtures::TemporaryFolder;

namespace {

// Converts image 0 of the source and returns the bytes of the new file. The destination writes
// into buffer, so its content counts only once finalize() has succeeded. A type with no
// destination and a failed conversion both give an empty array.
QByteArray convert(const ImageSource& source, const std::string& type, const Properties& options = {}) {
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, type, 1);
    if (!destination) return {};
    destination->addImageFromSource(source, 0, options);
    if (!destination->finalize()) return {};
    return buffer;
}

// The thresholds leave room for lossy compression and resampling: (230, 20, 30) still counts as
// red, while a mixture such as (128, 0, 128) counts as none of the four.
bool isRed(const Colour& c) { return c.r > 190 && c.g < 70 && c.b < 70; }
bool isGreen(const Colour& c) { return c.g > 190 && c.r < 70 && c.b < 70; }
bool isBlue(const Colour& c) { return c.b > 190 && c.r < 70 && c.g < 70; }
bool isWhite(const Colour& c) { return c.r > 240 && c.g > 240 && c.b > 240; }

std::string describe(const Colour& c) {
    std::string text = "(";
    text += std::to_string(int(c.r)) + ", " + std::to_string(int(c.g)) + ", " + std::to_string(int(c.b)) + ")";
    return text;
}

// Reads a single pixel at a position given in fractions. Scaling by width - 1 keeps the fraction
// 1.0 on the last pixel; at width 150, 0.95 gives int(141.55) = 141.
Colour colourAt(const QImage& image, double fx, double fy) {
    const QColor c = image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    return {double(c.red()), double(c.green()), double(c.blue())};
}

// Colour of a region given in fractions of the image.
Colour region(VipsImage* image, double fx, double fy, double fw, double fh) {
    // The size is at least one pixel each way, since an empty area cannot be extracted. In a 300 x
    // 400 image the fractions 0.80, 0.03, 0.15, 0.10 give a 45 x 40 area at (240, 12).
    return fixtures::averageColour(image, int(fx * image->Xsize), int(fy * image->Ysize),
                                   std::max(1, int(fw * image->Xsize)), std::max(1, int(fh * image->Ysize)));
}

// The marked image stored as 400 x 300 with orientation 6: shown upright it is 300 x 400
// with the green mark at the top right, red above and blue below.
std::filesystem::path orientation6JPEG(const TemporaryFolder& folder) {
    auto image = fixtures::markedImage(400, 300);
    const auto path = folder / "orient6.jpg";
    fixtures::save(image.get(), path);
    fixtures::editExif(path, [](Exiv2::ExifData& exif) {
        // Exif stores the orientation as an unsigned short, and the cast makes Exiv2 create a
        // value of that type.
        exif["Exif.Image.Orientation"] = uint16_t(6);
        // One tag each for the TIFF, Exif and GPS groups, so that the choices which null those
        // dictionaries have something to remove.
        exif["Exif.Image.Make"] = "Test";
        exif["Exif.Photo.DateTimeOriginal"] = "2020:01:01 00:00:00";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    });
    return path;
}

// Checks the marked image after turning. The mark's side is a quarter of the shorter side, so at
// 300 x 400 it covers x 225 to 300 and y 0 to 75, and the sampled area, x 240 to 285 and y 12 to
// 52, lies well inside. The positions are fractions, so a scaled output passes too. ASSERT_TRUE
// leaves only this helper; the calling test goes on.
void expectUpright(VipsImage* image, const std::string& what) {
    ASSERT_TRUE(image) << what;
    EXPECT_LT(image->Xsize, image->Ysize) << what << ": " << image->Xsize << " x " << image->Ysize;
    EXPECT_TRUE(isGreen(region(image, 0.80, 0.03, 0.15, 0.10))) << what << " mark " << describe(region(image, 0.80, 0.03, 0.15, 0.10));
    EXPECT_TRUE(isRed(region(image, 0.10, 0.35, 0.30, 0.10))) << what << " top " << describe(region(image, 0.10, 0.35, 0.30, 0.10));
    EXPECT_TRUE(isBlue(region(image, 0.10, 0.70, 0.30, 0.20))) << what << " bottom " << describe(region(image, 0.10, 0.70, 0.30, 0.20));
}

// ---------------------------------------------------------------- orientation

TEST(Orientation, ThumbnailIsUpright) {
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(orientation6JPEG(folder));
    ASSERT_TRUE(source);
    // The properties describe the file as stored: the orientation is still 6 and the width is the
    // unturned 400.
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyOrientation).toLongLong(), 6);
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyPixelWidth).toLongLong(), 400);

    // The third flag asks for the orientation to be applied. The limit holds for the longer side,
    // so the upright 300 x 400 becomes 150 x 200.
    auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 200.0});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 150);
    EXPECT_EQ(thumbnail->height(), 200);
    EXPECT_TRUE(isGreen(colourAt(*thumbnail, 0.95, 0.02)));
    EXPECT_TRUE(isRed(colourAt(*thumbnail, 0.2, 0.4)));
    EXPECT_TRUE(isBlue(colourAt(*thumbnail, 0.2, 0.9)));

    // With the third flag off the pixels stay as stored: 400 x 300 shrinks to 200 x 150 and the
    // mark remains at the top left.
    auto stored = source->createThumbnailAtIndex(0, {true, true, false, 200.0});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 200);
    EXPECT_EQ(stored->height(), 150);
    EXPECT_TRUE(isGreen(colourAt(*stored, 0.02, 0.02)));
}

TEST(Orientation, ThumbnailOfALargePhotoIsUprightAndBounded) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(4000, 3000);
    const auto path = folder / "large.jpg";
    fixtures::save(image.get(), path);
    fixtures::editExif(path, [](Exiv2::ExifData& exif) { exif["Exif.Image.Orientation"] = uint16_t(6); });
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    // The clock starts after the fixture is written and opened, so only the thumbnail is timed.
    // Upright the photo is 3000 x 4000, and 3000 * 960 / 4000 gives the width of 720.
    const auto start = std::chrono::steady_clock::now();
    auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 960.0});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 720);
    EXPECT_EQ(thumbnail->height(), 960);
    EXPECT_TRUE(isGreen(colourAt(*thumbnail, 0.95, 0.02)));
    // Shrink-on-load: far below the cost of decoding 12 megapixels.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
}

// One way of treating metadata in a conversion: options turns the properties read from the source
// into those given to convert(). It is a plain function pointer, so the lambdas in the table must
// not capture anything.
struct MetadataChoice {
    const char* name;
    Properties (*options)(const Properties& source);
};

// "kept" hands back the source's own properties, orientation 6 included, although the pixels are
// turned on the way; the output must still say 1. A null value asks for a dictionary to be left
// out. The last entry adds a size limit, so turning and shrinking are combined.
const MetadataChoice metadataChoices[] = {
    {"none", [](const Properties&) { return Properties{}; }},
    {"kept", [](const Properties& source) { return source; }},
    {"stripped",
     [](const Properties&) {
         return Properties{{kImagePropertyExifDictionary, nullValue()}, {kImagePropertyGPSDictionary, nullValue()},
                           {kImagePropertyTIFFDictionary, nullValue()}};
     }},
    {"stripped, limited",
     [](const Properties&) {
         return Properties{{kImageDestinationImageMaxPixelSize, 200.0}, {kImagePropertyGPSDictionary, nullValue()},
                           {kImagePropertyTIFFDictionary, nullValue()}};
     }},
};

// The parameter is the identifier of the type to write.
class UprightAfterConversion : public testing::TestWithParam<std::string> {};

TEST_P(UprightAfterConversion, WhateverTheMetadataChoice) {
    const std::string type = GetParam();
    TemporaryFolder folder;
    auto source = ImageSource::createWithURL(orientation6JPEG(folder));
    ASSERT_TRUE(source);
    for (const auto& choice : metadataChoices) {
        const QByteArray output = convert(*source, type, choice.options(*source->copyPropertiesAtIndex(0)));
        ASSERT_FALSE(output.isEmpty()) << type << ", " << choice.name;
        // Upright in the stored pixels ...
        auto decoded = fixtures::load(output);
        expectUpright(decoded.get(), type + ", " + choice.name);
        // ... and nothing recorded that would turn them again.
        auto back = ImageSource::createWithData(output);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->copyPropertiesAtIndex(0)->value(kImagePropertyOrientation).toLongLong(), 1)
            << type << ", " << choice.name;
        const QVariantMap tiff = back->copyPropertiesAtIndex(0)->value(kImagePropertyTIFFDictionary).toMap();
        // The tag may be missing from the TIFF dictionary, but where it is present it must agree
        // with the orientation of 1 checked above.
        if (tiff.contains("Orientation")) {
            EXPECT_EQ(tiff.value("Orientation").toLongLong(), 1) << type << ", " << choice.name;
        }
    }
}

// The outputs are decoded again by fixtures::load, which relies on libvips, so the icns type is
// left out. Whatever else the service can write is tested without being listed here.
std::vector<std::string> typesReadableByLibvips() {
    std::vector<std::string> types;
    for (const auto& type : writableTypeIdentifiers())
        if (type != "com.apple.icns") types.push_back(type);
    return types;
}

INSTANTIATE_TEST_SUITE_P(Writable, UprightAfterConversion, testing::ValuesIn(typesReadableByLibvips()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "public.png" becomes "public_png". The cast matters
                             // because isalnum is undefined for negative char values.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// ---------------------------------------------------------------- colour

fixtures::Image cmykFrom(VipsImage* rgb, bool keepProfile) {
    VipsImage* cmyk = nullptr;
    // vips_icc_export starts from the profile connection space, so the image passed in must
    // already be there; the test below gets it from vips_icc_import. "cmyk" selects a profile
    // built into libvips.
    if (vips_icc_export(rgb, &cmyk, "output_profile", "cmyk", nullptr) != 0) {
        ADD_FAILURE() << vips_error_buffer();
        vips_error_clear();
        return nullptr;
    }
    // The pixels are CMYK either way; without the embedded profile the reader has to choose a
    // conversion with no help from the file.
    if (!keepProfile) vips_image_remove(cmyk, VIPS_META_ICC_NAME);
    return fixtures::Image(cmyk);
}

// The parameter says whether the CMYK file carries its ICC profile. The same colours are expected
// in both cases.
class CMYKSource : public testing::TestWithParam<bool> {};

TEST_P(CMYKSource, BecomesRGBWithTheRightColours) {
    const bool withProfile = GetParam();
    TemporaryFolder folder;
    auto red = fixtures::flatImage(64, 64, 230, 20, 30);
    VipsImage* imported = nullptr;
    ASSERT_EQ(vips_icc_import(red.get(), &imported, "input_profile", "srgb", nullptr), 0);
    fixtures::Image lab(imported);
    auto cmyk = cmykFrom(lab.get(), withProfile);
    ASSERT_TRUE(cmyk);
    const auto path = folder / (withProfile ? "cmyk-with-profile.jpg" : "cmyk-no-profile.jpg");
    fixtures::save(cmyk.get(), path);
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyColorModel).toString(), kImagePropertyColorModelCMYK);
    for (const char* type : {"public.png", "public.jpeg", "public.gif", "public.tiff"}) {
        const QByteArray output = convert(*source, type);
        // An empty result is accepted for this identifier alone; for the other three it ends the
        // test.
        if (output.isEmpty() && std::string(type) == "public.gif") continue;
        ASSERT_FALSE(output.isEmpty()) << type;
        auto back = ImageSource::createWithData(output);
        ASSERT_TRUE(back) << type;
        EXPECT_EQ(back->copyPropertiesAtIndex(0)->value(kImagePropertyColorModel).toString(), kImagePropertyColorModelRGB)
            << type;
        auto decoded = fixtures::load(output);
        ASSERT_TRUE(decoded);
        // A fourth band may be alpha, so the count alone does not rule out CMYK; the colour model
        // check above does that.
        EXPECT_GE(decoded->Bands, 3) << type;
        const Colour c = fixtures::averageColour(decoded.get(), 16, 16, 32, 32);
        // The trip through CMYK and lossy compression shifts colours, hence the wide tolerances:
        // red may fall to 200, green rise to 55 and blue to 65.
        EXPECT_NEAR(c.r, 230, 30) << type << " " << describe(c);
        EXPECT_NEAR(c.g, 20, 35) << type << " " << describe(c);
        EXPECT_NEAR(c.b, 30, 35) << type << " " << describe(c);
    }
    auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 32.0});
    ASSERT_TRUE(thumbnail);
    EXPECT_NEAR(thumbnail->pixelColor(16, 16).red(), 230, 30);
    EXPECT_NEAR(thumbnail->pixelColor(16, 16).green(), 20, 35);
}

INSTANTIATE_TEST_SUITE_P(Profile, CMYKSource, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Embedded" : "Missing"; });

TEST(Colour, TheICCProfileIsKept) {
    VipsBlob* p3 = nullptr;
    if (vips_profile_load("p3", &p3, nullptr) != 0 || !p3) {
        vips_error_clear();
        GTEST_SKIP() << "libvips has no built-in P3 profile";
    }
    size_t length = 0;
    const void* data = vips_blob_get(p3, &length);
    // QByteArray copies the bytes, so the blob that owns them can be released straight after.
    const QByteArray profile(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(p3));

    TemporaryFolder folder;
    auto image = fixtures::flatImage(32, 32, 200, 100, 50);
    // Attaching a profile changes no pixel: the numbers stay (200, 100, 50) but now stand for a P3
    // colour.
    vips_image_set_blob_copy(image.get(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
    const auto path = folder / "p3.png";
    fixtures::save(image.get(), path);
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyProfileData).toByteArray(), profile);
    // The reader's own rendering of the original is the reference for the loop, so both sides pass
    // through the same conversion. The lossy types may then differ by 6 per channel.
    const QColor shown = source->createImageAtIndex(0)->pixelColor(16, 16);
    for (const char* type : {"public.jpeg", "public.png", "public.tiff", "public.heic", "public.jxl"}) {
        auto back = ImageSource::createWithData(convert(*source, type, *source->copyPropertiesAtIndex(0)));
        ASSERT_TRUE(back) << type;
        const QByteArray written = back->copyPropertiesAtIndex(0)->value(kImagePropertyProfileData).toByteArray();
        // libjxl stores a profile it can describe as a colour encoding and gives back an
        // equivalent profile of its own; the others keep the bytes.
        if (std::string(type) != "public.jxl") {
            EXPECT_TRUE(written == profile) << type;
        }
        EXPECT_FALSE(written.isEmpty()) << type;
        const QColor after = back->createImageAtIndex(0)->pixelColor(16, 16);
        EXPECT_NEAR(after.red(), shown.red(), 6) << type;
        EXPECT_NEAR(after.green(), shown.green(), 6) << type;
        EXPECT_NEAR(after.blue(), shown.blue(), 6) << type;
    }
    // A type without profiles gets the colours converted to sRGB instead: P3's
    // (200, 100, 50) is a more saturated orange in sRGB.
    auto gif = fixtures::load(convert(*source, "com.compuserve.gif"));
    ASSERT_TRUE(gif);
    const Colour c = fixtures::averageColour(gif.get(), 8, 8, 16, 16);
    // Numbers copied without conversion would leave red at 200, so a threshold of 205 tells the
    // two results apart.
    EXPECT_GT(c.r, 205) << describe(c);
}

// ---------------------------------------------------------------- transparency

TEST(Transparency, WrittenWithoutAlphaIsFlattenedOntoWhite) {
    TemporaryFolder folder;
    auto red = fixtures::flatImage(40, 40, 255, 0, 0);
    // A border of 8 leaves the square from 8 to 32 opaque. The samples below, 0 to 6 for white and
    // 14 to 26 for red, keep clear of that edge, where JPEG mixes the two colours.
    auto transparent = fixtures::withTransparentBorder(red.get(), 8);
    const auto path = folder / "alpha.png";
    fixtures::save(transparent.get(), path);
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->copyPropertiesAtIndex(0)->value(kImagePropertyHasAlpha).toBool());
    for (const char* type : {"public.jpeg", "com.microsoft.bmp"}) {
        auto decoded = fixtures::load(convert(*source, type));
        ASSERT_TRUE(decoded) << type;
        EXPECT_EQ(decoded->Bands, 3) << type;
        EXPECT_TRUE(isWhite(fixtures::averageColour(decoded.get(), 0, 0, 6, 6))) << type;
        EXPECT_TRUE(isRed(fixtures::averageColour(decoded.get(), 14, 14, 12, 12))) << type;
    }
    auto png = fixtures::load(convert(*source, "public.png"));
    ASSERT_TRUE(png);
    // PNG can hold transparency, so the fourth band must survive.
    EXPECT_EQ(png->Bands, 4);
}

TEST(Transparency, EdgesAreResampledPremultiplied) {
    TemporaryFolder folder;
    // Opaque red in the middle; the transparent pixels around it are black.
    auto black = fixtures::flatImage(200, 200, 0, 0, 0);
    auto red = fixtures::flatImage(120, 120, 255, 0, 0);
    VipsImage* rgb = nullptr;
    // The offset of 41 is deliberately no multiple of 4, the factor by which 200 shrinks to 50.
    // The square's edges then fall inside output pixels: columns 40 to 43 hold one transparent and
    // three opaque ones, which gives partly transparent results to examine.
    vips_insert(black.get(), red.get(), &rgb, 41, 41, nullptr);
    fixtures::Image colour(rgb);
    auto alphaSource = fixtures::flatImage(200, 200, 0, 0, 0);
    auto opaque = fixtures::flatImage(120, 120, 255, 255, 255);
    VipsImage* mask3 = nullptr;
    vips_insert(alphaSource.get(), opaque.get(), &mask3, 41, 41, nullptr);
    VipsImage* mask = nullptr;
    // The three bands of the mask are equal, so the first serves as alpha.
    vips_extract_band(mask3, &mask, 0, nullptr);
    VipsImage* rgba = nullptr;
    vips_bandjoin2(colour.get(), mask, &rgba, nullptr);
    fixtures::Image image(rgba);
    // The joined image keeps its own references to its inputs, so these can be dropped before
    // anything is saved.
    g_object_unref(mask3);
    g_object_unref(mask);
    const auto path = folder / "fringe.png";
    fixtures::save(image.get(), path);
    auto source = ImageSource::createWithURL(path);
    ASSERT_TRUE(source);
    auto small = fixtures::load(convert(*source, "public.png", {{kImageDestinationImageMaxPixelSize, 50.0}}));
    ASSERT_TRUE(small);
    ASSERT_EQ(small->Bands, 4);
    size_t size = 0;
    auto* pixels = static_cast<unsigned char*>(vips_image_write_to_memory(small.get(), &size));
    int partial = 0;
    // Four bytes per pixel with alpha last; the test on i + 3 keeps the reads inside the buffer.
    for (size_t i = 0; i + 3 < size; i += 4) {
        const int alpha = pixels[i + 3];
        // Almost clear pixels hold too little colour precision, and almost opaque ones would pass
        // either way. In between, averaging without premultiplying mixes in the black: with three
        // quarters covered, red would drop to 191, below the 200 required, while a premultiplied
        // average stays near 255.
        if (alpha < 30 || alpha > 225) continue;
        ++partial;
        EXPECT_GT(pixels[i], 200) << "dark fringe at a pixel of alpha " << alpha;
    }
    g_free(pixels);
    // Without this the test would also pass if the loop had found no edge pixel at all.
    EXPECT_GT(partial, 0);
}

// ---------------------------------------------------------------- damaged files

class TruncatedFile : public testing::TestWithParam<const char*> {};

TEST_P(TruncatedFile, FailsInsteadOfGivingAPartialImage) {
    TemporaryFolder folder;
    VipsImage* noise = nullptr;
    // Noise compresses badly, so the files are large and consist mostly of pixel data, and a cut
    // at 60% takes image content away. The fixed seed gives the same picture on each run.
    vips_gaussnoise(&noise, 256, 256, "sigma", 60.0, "seed", 1, nullptr);
    VipsImage* bands[3] = {noise, noise, noise};
    VipsImage* joined = nullptr;
    vips_bandjoin(bands, &joined, 3, nullptr);
    VipsImage* cast = nullptr;
    // The noise is floating point and partly outside 0 to 255; the cast clips it to bytes.
    vips_cast(joined, &cast, VIPS_FORMAT_UCHAR, nullptr);
    VipsImage* srgb = nullptr;
    vips_copy(cast, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    fixtures::Image image(srgb);
    for (VipsImage* i : {noise, joined, cast}) g_object_unref(i);

    const std::string extension = GetParam();
    const auto whole = folder / ("whole." + extension);
    fixtures::save(image.get(), whole);
    QByteArray bytes = fixtures::readFile(whole);
    ASSERT_GT(bytes.size(), 1000);
    // The multiplication comes first because 6 / 10 alone is 0 in integers; 10000 bytes become
    // 6000.
    bytes.truncate(bytes.size() * 6 / 10);
    const auto path = folder / ("truncated." + extension);
    fixtures::writeFile(path, bytes);

    for (auto source : {ImageSource::createWithURL(path), ImageSource::createWithData(bytes)}) {
        if (!source) continue;  // refused at the header: also a failure, never a partial image
        EXPECT_FALSE(source->createThumbnailAtIndex(0, {true, true, true, 64.0})) << extension;
        EXPECT_FALSE(source->createImageAtIndex(0)) << extension;
        QByteArray buffer;
        auto destination = ImageDestination::createWithData(&buffer, "public.png", 1);
        destination->addImageFromSource(*source, 0, {});
        // Adding the image reports nothing here, so the damage has to come out of finalize().
        EXPECT_FALSE(destination->finalize()) << extension;
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, TruncatedFile,
                         testing::Values("jpg", "png", "tif", "gif", "webp", "heic", "jp2", "jxl"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Some cameras and cut copies end a JPEG after its last scan without the end marker:
// all of it is there, and viewers show it whole. A JPEG cut anywhere before, even a few
// bytes short or between two scans of a progressive file (which libjpeg would decode
// blurred without a warning), still fails, in the decoder's words.
TEST(DamagedFiles, AJPEGWithAllItsScansButNoEndMarkerConvertsAndOneCutShortFails) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(200, 100);
    for (const char* options : {"", "[interlace]"}) {
        SCOPED_TRACE(*options ? "progressive" : "sequential");
        fixtures::save(image.get(), folder / "whole.jpg", options);
        const QByteArray whole = fixtures::readFile(folder / "whole.jpg");
        ASSERT_TRUE(whole.endsWith("\xff\xd9"));
        // FF D9 ends a JPEG and FF DA starts a scan. Within scan data an FF byte is followed by 00
        // or a restart marker, so the last match is a real scan header.
        const qsizetype lastScan = whole.lastIndexOf("\xff\xda");

        // keptBytes counts from the start of the file; converts is the result expected of
        // finalize().
        struct Cut {
            const char* name;
            qsizetype keptBytes;
            bool converts;
        };
        // Losing 2 bytes removes exactly the end marker. Losing 12 removes the marker and 10 bytes
        // of the last scan.
        std::vector<Cut> cuts = {Cut{"no end marker", whole.size() - 2, true},
                                 Cut{"12 bytes short", whole.size() - 12, false},
                                 Cut{"cut at 90%", whole.size() * 9 / 10, false}};
        // Keeps everything before the last scan's marker. Only the progressive file still has
        // earlier scans to decode at that point.
        if (*options) cuts.push_back(Cut{"without its last scan", lastScan, false});
        for (const Cut& cut : cuts) {
            SCOPED_TRACE(cut.name);
            const QByteArray bytes = whole.left(cut.keptBytes);
            fixtures::writeFile(folder / "cut.jpg", bytes);
            for (auto source : {ImageSource::createWithURL(folder / "cut.jpg"), ImageSource::createWithData(bytes)}) {
                // The header is whole in each of the cuts, so opening must succeed and the verdict
                // is left to finalize().
                ASSERT_TRUE(source);
                QByteArray buffer;
                auto destination = ImageDestination::createWithData(&buffer, "public.png", 1);
                destination->addImageFromSource(*source, 0, {});
                ASSERT_EQ(destination->finalize(), cut.converts) << destination->errorDescription();
                if (cut.converts) {
                    auto written = ImageSource::createWithData(buffer);
                    ASSERT_TRUE(written);
                    EXPECT_EQ(written->copyPropertiesAtIndex(0)->value(kImagePropertyPixelWidth).toLongLong(), 200);
                } else {
                    EXPECT_EQ(destination->errorDescription(), "Premature end of JPEG file");
                }
            }
        }
    }
}

TEST(DamagedFiles, AFailedConversionLeavesTheExistingFileIntact) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(200, 100);
    fixtures::save(image.get(), folder / "whole.jpg");
    QByteArray bytes = fixtures::readFile(folder / "whole.jpg");
    // Half a JPEG still has its header, so the source opens and the failure comes only once the
    // conversion is under way.
    bytes.truncate(bytes.size() / 2);
    fixtures::writeFile(folder / "truncated.jpg", bytes);
    const QByteArray existing = "precious bytes";
    fixtures::writeFile(folder / "existing.png", existing);

    auto source = ImageSource::createWithURL(folder / "truncated.jpg");
    ASSERT_TRUE(source);
    auto destination = ImageDestination::createWithURL(folder / "existing.png", "public.png", 1);
    ASSERT_TRUE(destination);
    destination->addImageFromSource(*source, 0, {});
    EXPECT_FALSE(destination->finalize());
    EXPECT_EQ(fixtures::readFile(folder / "existing.png"), existing);
    // The three files made by this test have no leading dot, so a name that starts with one was
    // left behind by the failed write.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left: " << entry.path();

    // A good conversion replaces it.
    auto good = ImageSource::createWithURL(folder / "whole.jpg");
    auto replacing = ImageDestination::createWithURL(folder / "existing.png", "public.png", 1);
    replacing->addImageFromSource(*good, 0, {});
    EXPECT_TRUE(replacing->finalize());
    // The old content was no image, so being able to open the file shows that it was replaced.
    EXPECT_TRUE(ImageSource::createWithURL(folder / "existing.png"));
}

// A tiny PNG that declares 30000 x 30000 pixels.
QByteArray bombPNG() {
    // Builds one PNG chunk: length, four-character type, data, checksum. Numbers are written
    // highest byte first, so 30000, which is 0x7530, becomes 00 00 75 30.
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out;
        const quint32 length = quint32(data.size());
        for (int shift : {24, 16, 8, 0}) out.append(char((length >> shift) & 0xff));
        QByteArray body = QByteArray(type, 4) + data;
        out.append(body);
        // The checksum covers type and data but not the length. It has to be right, or a decoder
        // could reject the file for that instead of for its size.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
        for (int shift : {24, 16, 8, 0}) out.append(char((crc >> shift) & 0xff));
        return out;
    };
    QByteArray header;
    for (quint32 value : {30000u, 30000u})
        for (int shift : {24, 16, 8, 0}) header.append(char((value >> shift) & 0xff));
    header.append(char(8));  // bit depth
    header.append(char(2));  // RGB
    // Compression method, filter method and no interlacing; they complete the 13 bytes of the
    // header.
    header.append(3, '\0');
    // One row takes 1 + 30000 * 3 = 90001 bytes, so these zeros fill only two of the 30000 rows
    // declared.
    const QByteArray zeros(200000, '\0');
    // qCompress puts four bytes of length in front of the zlib stream, and PNG wants the stream
    // alone.
    QByteArray compressed = qCompress(zeros, 9).mid(4);  // a zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", {});
}

TEST(DamagedFiles, ADecompressionBombFailsFast) {
    const QByteArray bomb = bombPNG();
    ASSERT_LT(bomb.size(), 2000);
    auto source = ImageSource::createWithData(bomb);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->copyPropertiesAtIndex(0)->value(kImagePropertyPixelWidth).toLongLong(), 30000);
    // One clock covers both attempts: thumbnail and conversion together get 500 ms, far too little
    // to work through 900 million pixels.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(source->createThumbnailAtIndex(0, {true, true, true, 960.0}));
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, "public.jpeg", 1);
    destination->addImageFromSource(*source, 0, {{kImageDestinationImageMaxPixelSize, 100.0}});
    EXPECT_FALSE(destination->finalize());
    // The message has to mention the limit, so that a refusal over size is not confused with a
    // complaint about damaged data.
    EXPECT_NE(destination->errorDescription().find("limit"), std::string::npos) << destination->errorDescription();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(), 500);
}

} // namespace
