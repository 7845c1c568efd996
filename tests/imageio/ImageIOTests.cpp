/*
 * Checks reading and writing of images end to end: fixtures are made in a temporary folder, opened
 * as an ImageSource, passed to an ImageDestination, and the result is opened again and compared by
 * size, depth, type or colour. The type lists come first, as the round trips take their cases from
 * the writable one and need every such type to be readable too. Other tests cover scaling and
 * quality options, odd file names, input that must be refused, and parallel use of one source. The
 * module test looks at state shared by the whole process, so it runs only when it is the single
 * test chosen.
 */
#include "Fixtures.h"

#include "platform/imageio/ImageIO.h"
#include "platform/uti/UTType.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using namespace imageio;
using fixtures::TemporaryFolder;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Converts image 0 in memory. A failure is recorded without ending the test and gives empty bytes,
// so callers check the result or try to open it.
QByteArray convertToData(const ImageSource& source, const std::string& type, const Properties& options = {}) {
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, type, 1);
    if (!destination) {
        ADD_FAILURE() << "no destination for " << type;
        return {};
    }
    // The image and its options have to be added before finalize, and the buffer is read only once
    // that has succeeded.
    destination->addImageFromSource(source, 0, options);
    if (!destination->finalize()) {
        ADD_FAILURE() << "finalize failed for " << type << ": " << destination->errorDescription();
        return {};
    }
    return buffer;
}

// Saves the image in the folder and opens it from there. The tests declare the folder before the
// source, so the source is destroyed first and the file outlives it.
std::shared_ptr<ImageSource> sourceFromImage(VipsImage* image, const TemporaryFolder& folder, const std::string& name,
                                             const char* options = "") {
    const auto path = folder / name;
    fixtures::save(image, path, options);
    return ImageSource::createWithURL(path);
}

// A missing property gives 0, which fails every comparison made with this helper because the
// expected values are all above zero.
qint64 integer(const Properties& properties, const QString& key) { return properties.value(key).toLongLong(); }

// ---------------------------------------------------------------- type lists

TEST(TypeLists, WritableHasTheRequiredTypesAndNeitherWebPNorAVIF) {
    const auto writable = writableTypeIdentifiers();
    for (const char* type : {"public.jpeg", "public.png", "public.heic", "public.tiff", "com.compuserve.gif",
                             "public.jpeg-2000", "public.jxl", "com.microsoft.bmp", "com.microsoft.ico",
                             "com.apple.icns", "com.adobe.pdf"})
        EXPECT_TRUE(contains(writable, type)) << type;
    // These two can be read, as the next test requires, but are not offered for writing.
    EXPECT_FALSE(contains(writable, "org.webmproject.webp"));
    EXPECT_FALSE(contains(writable, "org.aomedia.avif"));
    // Two calls have to agree in order as well as in content.
    EXPECT_EQ(writable, writableTypeIdentifiers());
}

TEST(TypeLists, ReadableCoversWhatLibvipsDecodes) {
    const auto readable = readableTypeIdentifiers();
    for (const char* type : {"public.jpeg", "public.png", "public.heic", "public.heif", "org.aomedia.avif",
                             "org.webmproject.webp", "public.tiff", "com.compuserve.gif", "public.jpeg-2000",
                             "public.jxl", "public.svg-image", "com.adobe.pdf", "com.microsoft.bmp",
                             "com.microsoft.ico", "com.apple.icns", "com.truevision.tga-image",
                             "com.adobe.photoshop-image"})
        EXPECT_TRUE(contains(readable, type)) << type;
    // Each listed identifier has to resolve to a known UTType, and whatever can be written has to
    // be readable, or the round trips below could not open their own output.
    for (const auto& identifier : readable) EXPECT_TRUE(uti::UTType::fromIdentifier(identifier)) << identifier;
    for (const auto& identifier : writableTypeIdentifiers()) EXPECT_TRUE(contains(readable, identifier)) << identifier;
}

TEST(TypeLists, UnwritableTypesGetNoDestination) {
    QByteArray buffer;
    EXPECT_FALSE(ImageDestination::createWithData(&buffer, "org.webmproject.webp", 1));
    EXPECT_FALSE(ImageDestination::createWithData(&buffer, "org.aomedia.avif", 1));
    EXPECT_FALSE(ImageDestination::createWithData(&buffer, "public.svg-image", 1));
    EXPECT_FALSE(ImageDestination::createWithData(&buffer, "com.example.nothing", 1));
    // The type is fine here and the count is what is refused: the same call with a count of 1
    // succeeds at the end.
    EXPECT_FALSE(ImageDestination::createWithData(&buffer, "public.png", 2));
    EXPECT_FALSE(ImageDestination::createWithURL("/tmp/x.webp", "org.webmproject.webp", 1));
    EXPECT_TRUE(ImageDestination::createWithData(&buffer, "public.png", 1));
}

// ---------------------------------------------------------------- round trips

class RoundTrip : public testing::TestWithParam<std::string> {};

// Runs once for each writable type, first through memory and then through a file.
TEST_P(RoundTrip, WritesAnImageThatReadsBack) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(64, 48);
    auto source = sourceFromImage(image.get(), folder, "marked.png");
    ASSERT_TRUE(source);
    const std::string type = GetParam();

    const QByteArray data = convertToData(*source, type);
    ASSERT_FALSE(data.isEmpty());
    auto back = ImageSource::createWithData(data);
    ASSERT_TRUE(back) << "cannot read back " << type;
    // The type is worked out from the bytes alone, since data in memory has no file name to hint
    // at it.
    EXPECT_EQ(back->typeIdentifier(), type);
    const auto properties = back->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    if (type == "com.apple.icns") {
        // Icons are squares of standard sizes: 48 is the largest the image fills.
        EXPECT_EQ(integer(*properties, kImagePropertyPixelWidth), 48);
        EXPECT_EQ(integer(*properties, kImagePropertyPixelHeight), 48);
    } else {
        EXPECT_EQ(integer(*properties, kImagePropertyPixelWidth), 64);
        EXPECT_EQ(integer(*properties, kImagePropertyPixelHeight), 48);
        auto decoded = back->createImageAtIndex(0);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width(), 64);
        // In the 64 x 48 picture, x = 8 is in the red left half and x = 56 in the blue right half.
        // Both are taken at y = 40, well below the green square, which (3, 3) falls into.
        const QColor left = decoded->pixelColor(8, 40), right = decoded->pixelColor(56, 40),
                     corner = decoded->pixelColor(3, 3);
        // Loose limits rather than exact values, because some of the types compress with loss.
        EXPECT_GT(left.red(), 200) << type;
        EXPECT_LT(left.blue(), 60) << type;
        EXPECT_GT(right.blue(), 200) << type;
        EXPECT_LT(right.red(), 60) << type;
        EXPECT_GT(corner.green(), 200) << type;
    }

    // The same through a file.
    const auto path = folder / ("out." + uti::UTType::fromIdentifier(type)->preferredFilenameExtension());
    auto destination = ImageDestination::createWithURL(path, type, 1);
    ASSERT_TRUE(destination);
    destination->addImageFromSource(*source, 0, {});
    ASSERT_TRUE(destination->finalize()) << destination->errorDescription();
    // Both ways have to give identical bytes, so an encoder that put a time or a random identifier
    // into its output would fail here.
    EXPECT_EQ(fixtures::readFile(path), data);
    EXPECT_TRUE(ImageSource::createWithURL(path));
}

// The list is evaluated while GoogleTest registers its tests, so a type that cannot be written in
// this environment gets no case at all.
INSTANTIATE_TEST_SUITE_P(Writable, RoundTrip, testing::ValuesIn(writableTypeIdentifiers()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a name,
                             // so "public.jpeg-2000" becomes "public_jpeg_2000".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Creating the destination succeeds; it is finalize that reports that no image was added.
TEST(Destination, FinalizeWithoutAnImageFails) {
    QByteArray buffer;
    auto destination = ImageDestination::createWithData(&buffer, "public.png", 1);
    ASSERT_TRUE(destination);
    EXPECT_FALSE(destination->finalize());
}

// The limit applies to the longer side: 400 x 300 with a limit of 100 is scaled by 100 / 400 to
// 100 x 75, while a limit of 1000 leaves the size alone.
TEST(Destination, MaxPixelSizeScalesDownAndNeverUp) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(400, 300);
    auto source = sourceFromImage(image.get(), folder, "marked.png");
    ASSERT_TRUE(source);
    auto small = ImageSource::createWithData(convertToData(*source, "public.png", {{kImageDestinationImageMaxPixelSize, 100.0}}));
    ASSERT_TRUE(small);
    EXPECT_EQ(integer(*small->copyPropertiesAtIndex(0), kImagePropertyPixelWidth), 100);
    EXPECT_EQ(integer(*small->copyPropertiesAtIndex(0), kImagePropertyPixelHeight), 75);
    auto same = ImageSource::createWithData(convertToData(*source, "public.png", {{kImageDestinationImageMaxPixelSize, 1000.0}}));
    ASSERT_TRUE(same);
    EXPECT_EQ(integer(*same->copyPropertiesAtIndex(0), kImagePropertyPixelWidth), 400);
    EXPECT_EQ(integer(*same->copyPropertiesAtIndex(0), kImagePropertyPixelHeight), 300);
    // A limit computed in floating point a hair under a whole number.
    auto fractional = ImageSource::createWithData(
        convertToData(*source, "public.png", {{kImageDestinationImageMaxPixelSize, 199.99999999}}));
    // Cutting off the fraction would give 199; the limit has to be taken as 200.
    EXPECT_EQ(integer(*fractional->copyPropertiesAtIndex(0), kImagePropertyPixelWidth), 200);
}

struct LossyRow {
    const char* type;
};

class LossyQuality : public testing::TestWithParam<const char*> {};

// Encodes one textured picture at quality 0.2 and at 0.95 and compares the sizes. Plain areas of
// colour could compress to much the same size at both, so noise is added to give the encoder
// detail to throw away.
TEST_P(LossyQuality, HigherQualityGivesMoreBytes) {
    // The cases are a fixed list, so a type that cannot be written here is reported as skipped
    // rather than failed.
    if (!contains(writableTypeIdentifiers(), GetParam())) GTEST_SKIP() << GetParam() << " not writable here";
    TemporaryFolder folder;
    auto image = fixtures::sixteenBitGradient(256, 128);
    // This is still the clean marked picture; the noise is added to it below.
    auto noisy = fixtures::markedImage(256, 128);
    VipsImage* sum = nullptr;
    VipsImage* gaussian = nullptr;
    // The fixed seed gives the same noise on each run, so the sizes compared do not vary by
    // chance.
    vips_gaussnoise(&gaussian, 256, 128, "sigma", 40.0, "seed", 1, nullptr);
    VipsImage* bands[3] = {gaussian, gaussian, gaussian};
    VipsImage* noise3 = nullptr;
    // One band of noise is used three times, to match the three colour bands of the picture.
    vips_bandjoin(bands, &noise3, 3, nullptr);
    // The sum is wider than 8 bits and may leave the range 0 to 255. The cast below clips it, so
    // 250 + 60 = 310 becomes 255 instead of wrapping round.
    vips_add(noisy.get(), noise3, &sum, nullptr);
    VipsImage* cast = nullptr;
    vips_cast(sum, &cast, VIPS_FORMAT_UCHAR, nullptr);
    fixtures::Image textured(cast);
    // A libvips image keeps references to the images it is computed from, so these can be let go
    // before the pixels of textured are worked out on saving.
    for (VipsImage* i : {sum, gaussian, noise3}) g_object_unref(i);
    auto source = sourceFromImage(textured.get(), folder, "textured.png");
    ASSERT_TRUE(source);
    const QByteArray low = convertToData(*source, GetParam(), {{kImageDestinationLossyCompressionQuality, 0.2}});
    const QByteArray high = convertToData(*source, GetParam(), {{kImageDestinationLossyCompressionQuality, 0.95}});
    EXPECT_GT(high.size(), low.size()) << GetParam();
    (void)image;
}

INSTANTIATE_TEST_SUITE_P(Lossy, LossyQuality,
                         testing::Values("public.jpeg", "public.heic", "public.jxl", "public.jpeg-2000", "com.adobe.pdf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Same replacement as for the round trips, as these identifiers also
                             // hold dots and hyphens.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// ---------------------------------------------------------------- sources

TEST(Source, MissingEmptyAndNonImageFilesDoNotOpen) {
    TemporaryFolder folder;
    EXPECT_FALSE(ImageSource::createWithURL(folder / "missing.png"));
    // A folder exists as a path but is not a file to open.
    EXPECT_FALSE(ImageSource::createWithURL(folder.path()));
    fixtures::writeFile(folder / "empty.png", {});
    EXPECT_FALSE(ImageSource::createWithURL(folder / "empty.png"));
    // The extension claims a JPEG, but the content decides.
    fixtures::writeFile(folder / "text.jpg", "this is not an image at all\n");
    EXPECT_FALSE(ImageSource::createWithURL(folder / "text.jpg"));
    EXPECT_FALSE(ImageSource::createWithData({}));
    // Two numbers on the first line look like the header of libvips' text matrix format, which
    // must not pass for an image.
    EXPECT_FALSE(ImageSource::createWithData("12 3\n1 2 3\n"));
}

// Looks an operation up by its libvips name. One that lives in a module is found only after that
// module is loaded, so this shows what has been loaded so far.
bool registered(const char* operation) {
    const bool found = vips_type_find("VipsOperation", operation) != 0;
    // Leaves no message in libvips' error buffer that a later failure could pick up.
    vips_error_clear();
    return found;
}

// libvips' modules (HEIF, ImageMagick, ...) wait until a file needs one; OpenSlide is
// never loaded. CTest runs every test in a process of its own.
TEST(Modules, LoadedWhenAFileFirstNeedsOne) {
    // A loaded module stays registered for the rest of the process, so the checks for absence mean
    // something only if no other test runs here.
    if (testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "other tests of this process load libvips' modules";
    // Starting up and listing the types must not load a module either, which is why both come
    // before the first checks.
    initialize();
    const auto readable = readableTypeIdentifiers();
    const auto writable = writableTypeIdentifiers();
    EXPECT_FALSE(registered("heifload"));
    EXPECT_FALSE(registered("magickload"));

    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    // Making the fixture must not load a module, or the checks after the conversion would fail.
    ASSERT_EQ(vips_pngsave(image.get(), (folder / "plain.png").c_str(), nullptr), 0);
    auto png = ImageSource::createWithURL(folder / "plain.png");
    ASSERT_TRUE(png);
    ASSERT_FALSE(convertToData(*png, "public.jpeg").isEmpty());
    EXPECT_FALSE(registered("heifload")) << "a PNG to JPEG needs no module";
    EXPECT_FALSE(registered("magickload"));

    if (contains(readable, "public.heic") && contains(writable, "public.heic")) {
        // Written by libheif itself, read through libvips' HEIF module.
        const QByteArray heic = convertToData(*png, "public.heic");
        ASSERT_FALSE(heic.isEmpty());
        // Writing a HEIC leaves the loader unregistered; it is opening the result on the next line
        // that brings it in.
        EXPECT_FALSE(registered("heifload"));
        EXPECT_TRUE(ImageSource::createWithData(heic));
        EXPECT_TRUE(registered("heifload"));
        EXPECT_FALSE(registered("magickload")) << "a HEIC needs only the HEIF module";
    }
    if (contains(readable, "com.microsoft.bmp")) {
        // A file no signature names: libvips sniffs it among every loader we open.
        fixtures::writeFile(folder / "unknown.bin", "neither here nor there");
        // The file is still refused, yet trying the loaders on it leaves the ImageMagick module
        // loaded.
        EXPECT_FALSE(ImageSource::createWithURL(folder / "unknown.bin"));
        EXPECT_TRUE(registered("magickload"));
    }
    // This holds even after the search through the loaders above.
    EXPECT_FALSE(registered("openslideload"));
}

TEST(Source, FormatsOnlyImageMagickKnowsAreNotOpened) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    // vips_magicksave comes from a module, so the modules have to be loaded before the PCX can be
    // made. The source then has to refuse the file although ImageMagick is at hand.
    fixtures::loadVipsModules();
    ASSERT_EQ(vips_magicksave(image.get(), (folder / "picture.pcx").c_str(), "format", "PCX", nullptr), 0);
    EXPECT_FALSE(ImageSource::createWithURL(folder / "picture.pcx"));
    EXPECT_FALSE(ImageSource::createWithData(fixtures::readFile(folder / "picture.pcx")));
}

TEST(Source, PropertiesOfAPlainImage) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    auto source = sourceFromImage(image.get(), folder, "plain.png");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 1u);
    EXPECT_EQ(source->typeIdentifier(), "public.png");
    auto properties = source->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    // The stored type is checked separately because toLongLong would also convert a double or a
    // string.
    EXPECT_EQ(properties->value(kImagePropertyPixelWidth).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(integer(*properties, kImagePropertyPixelWidth), 40);
    EXPECT_EQ(integer(*properties, kImagePropertyPixelHeight), 30);
    EXPECT_EQ(integer(*properties, kImagePropertyDepth), 8);
    EXPECT_EQ(properties->value(kImagePropertyColorModel).toString(), kImagePropertyColorModelRGB);
    EXPECT_EQ(integer(*properties, kImagePropertyOrientation), 1);
    // With a count of 1, index 1 is past the end and gives no properties.
    EXPECT_FALSE(source->copyPropertiesAtIndex(1));
}

TEST(Source, AFileWithTheWrongExtensionOpensByItsContent) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    fixtures::save(image.get(), folder / "real.png");
    // The bytes are copied unchanged, so only the name disagrees with the content.
    fixtures::writeFile(folder / "png-with-jpeg-extension.jpg", fixtures::readFile(folder / "real.png"));
    auto source = ImageSource::createWithURL(folder / "png-with-jpeg-extension.jpg");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->typeIdentifier(), "public.png");
}

TEST(Source, NamesThatLookLikeLibvipsOptionsOpen) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    fixtures::save(image.get(), folder / "plain.png");
    const QByteArray bytes = fixtures::readFile(folder / "plain.png");
    // libvips reads a bracketed suffix as load options, so "scan[page=2]" would mean page 2 of a
    // file called "scan". Each of these names has to be taken whole, and some have no usual
    // extension either.
    for (const char* name : {"scan[page=2]", "photo (1)", "quote\"d.png", "odd[.png", "x{y}"}) {
        fixtures::writeFile(folder / name, bytes);
        auto source = ImageSource::createWithURL(folder / name);
        ASSERT_TRUE(source) << name;
        // Making a thumbnail shows that the pixels can be reached under that name too, not just
        // that the file opens.
        EXPECT_TRUE(source->createThumbnailAtIndex(0, {true, true, true, 16.0})) << name;
    }
}

TEST(Source, FileNamesThatAreNotUTF8Open) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(40, 30);
    fixtures::save(image.get(), folder / "plain.png");
    const QByteArray png = fixtures::readFile(folder / "plain.png");
    // The byte E9 followed by a dot is not valid UTF-8, so a path that went through a Unicode
    // string on its way would no longer name this file.
    const std::filesystem::path latin1 = folder.path() / std::string("caf\xe9.png");
    {
        // The inner block closes the stream, so all bytes are written before the source opens the
        // file.
        std::ofstream stream(latin1, std::ios::binary);
        stream.write(png.constData(), png.size());
    }
    auto source = ImageSource::createWithURL(latin1);
    ASSERT_TRUE(source);
    // The same byte in the output name checks the writing side, and reading the icon file back
    // shows it landed under exactly that name.
    const std::filesystem::path output = folder.path() / std::string("r\xe9sultat.icns");
    auto destination = ImageDestination::createWithURL(output, "com.apple.icns", 1);
    destination->addImageFromSource(*source, 0, {});
    ASSERT_TRUE(destination->finalize()) << destination->errorDescription();
    auto icns = ImageSource::createWithURL(output);
    ASSERT_TRUE(icns);
    EXPECT_EQ(icns->typeIdentifier(), "com.apple.icns");
}

TEST(Source, SixteenBitStaysSixteenBitWhereTheTypeAllows) {
    TemporaryFolder folder;
    auto image = fixtures::sixteenBitGradient(64, 16);
    auto source = sourceFromImage(image.get(), folder, "deep.png");
    ASSERT_TRUE(source);
    EXPECT_EQ(integer(*source->copyPropertiesAtIndex(0), kImagePropertyDepth), 16);
    // These types can hold 16 bits per band, so the depth of the source has to survive. The JPEG
    // below comes out with 8.
    for (const char* type : {"public.png", "public.tiff", "public.jpeg-2000", "public.jxl"}) {
        auto out = ImageSource::createWithData(convertToData(*source, type));
        ASSERT_TRUE(out) << type;
        EXPECT_EQ(integer(*out->copyPropertiesAtIndex(0), kImagePropertyDepth), 16) << type;
    }
    auto jpeg = ImageSource::createWithData(convertToData(*source, "public.jpeg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(integer(*jpeg->copyPropertiesAtIndex(0), kImagePropertyDepth), 8);
}

// All threads share one source, while each has its own destination and buffer.
TEST(Threads, ConversionsRunInParallel) {
    TemporaryFolder folder;
    auto image = fixtures::markedImage(300, 200);
    auto source = sourceFromImage(image.get(), folder, "shared.jpg");
    ASSERT_TRUE(source);
    std::vector<std::thread> threads;
    std::atomic<int> succeeded{0};
    const auto types = writableTypeIdentifiers();
    // The types are handed out in turn and start again after the last: with 11 types, i = 11 takes
    // the first one again.
    for (int i = 0; i < 16; ++i) {
        // i is copied because the loop goes on changing it. The rest is captured by reference and
        // stays alive until the threads are joined.
        threads.emplace_back([&, i] {
            QByteArray buffer;
            auto destination = ImageDestination::createWithData(&buffer, types[std::size_t(i) % types.size()], 1);
            destination->addImageFromSource(*source, 0, {{kImageDestinationImageMaxPixelSize, 120.0}});
            auto thumbnail = source->createThumbnailAtIndex(0, {true, true, true, 50.0});
            // A thread counts only if its output was written, its thumbnail made and its output
            // opened again.
            if (destination->finalize() && thumbnail && ImageSource::createWithData(buffer)) ++succeeded;
        });
    }
    // Joining comes before the count is read, and before the threads are destroyed, since
    // destroying one that is still joinable ends the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(succeeded.load(), 16);
}

} // namespace

// The application object exists before InitGoogleTest, which registers the round trips and so
// already asks for the writable types.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
