/*
 * Exercises conversion to WebP and AVIF, into files and into memory, and reads the encoded bytes
 * back through libvips. The tests compare the detected format, pixel size, EXIF and XMP instead of
 * trusting the file name. They also cover how a size limit, the metadata flag and a missing
 * quality act on these two formats, and what a failed encode reports and leaves on disk.
 */
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/avif-encoder/AVIFEncoderError.h"

#include "TestImages.h"
#include "support/RowName.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <stdexcept>

namespace {

using Configuration = ImageConverter::Configuration;

// What libvips reads back from encoded bytes.
struct ReadBack {
    std::string loader;
    int width = 0, height = 0;
    bool hasExif = false;
    std::string xmp;
};

// Returns a default ReadBack, with an empty loader and size 0 x 0, when libvips cannot open the
// bytes, so the caller's comparisons fail without a crash. libvips does not copy the buffer; the
// bytes must stay alive until the image is released, which happens before returning.
ReadBack readBack(const QByteArray& bytes) {
    ReadBack result;
    VipsImage* image = vips_image_new_from_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), "", nullptr);
    if (!image) {
        // libvips collects messages in a shared error buffer. Clearing it keeps this failure out
        // of the text that a later assertion prints.
        vips_error_clear();
        return result;
    }
    const char* loader = nullptr;
    if (vips_image_get_string(image, VIPS_META_LOADER, &loader) == 0) {
        // The string belongs to the image, so it is copied before the image is released.
        result.loader = loader;
    }
    result.width = image->Xsize;
    result.height = image->Ysize;
    // The type lookup gives 0 for a field that the image does not have.
    result.hasExif = vips_image_get_typeof(image, VIPS_META_EXIF_NAME) != 0;
    // libvips 8.14 lists an AVIF's XMP item as the HEIF container's first MIME item.
    for (const char* field : {VIPS_META_XMP_NAME, "heif-mime-0"}) {
        const void* xmp = nullptr;
        size_t length = 0;
        if (vips_image_get_typeof(image, field) != 0 && vips_image_get_blob(image, field, &xmp, &length) == 0) {
            // The blob also belongs to the image, hence the copy with an explicit length. The
            // first field that can be read wins.
            result.xmp.assign(static_cast<const char*>(xmp), length);
            break;
        }
    }
    g_object_unref(image);
    return result;
}

QByteArray fileBytes(const std::filesystem::path& path) {
    return QByteArray::fromStdString(test_images::readBytes(path));
}

// Re-encodes a JPEG fixture in another format through libvips.
void convertFixture(const std::filesystem::path& jpeg, const std::filesystem::path& output) {
    // libvips picks the output format from the file name's suffix. The assertions return from this
    // helper only; a calling test carries on after a failure.
    VipsImage* image = vips_image_new_from_file(jpeg.c_str(), nullptr);
    ASSERT_NE(image, nullptr) << vips_error_buffer();
    // The result is kept so that the image can be released before the assertion, which may return
    // early.
    const int failed = vips_image_write_to_file(image, output.c_str(), nullptr);
    g_object_unref(image);
    ASSERT_EQ(failed, 0) << vips_error_buffer();
}

// Turns an exception into its message. When nothing is thrown the placeholder text comes back, so
// a comparison with an expected message fails readably. Exceptions not derived from std::exception
// pass through.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

const Configuration originalSize{ResizeMode::original, PixelSize::custom(), 0.8, false};

struct SourceRow {
    const char* name;
    const char* extension;
};

class OwnEncoderRoute : public testing::Test {
protected:
    TemporaryFolder folder;
};

class OwnEncoderRouteSources : public OwnEncoderRoute, public testing::WithParamInterface<SourceRow> {};

} // namespace

TEST_P(OwnEncoderRouteSources, ConvertToWebPAndAVIFIntoFilesAndMemory) {
    const std::filesystem::path jpeg = folder / "photo.jpg";
    // Both sides are odd on purpose, so that a format which changes odd sizes can be told from one
    // that keeps them.
    test_images::writeJPEG(jpeg, 65, 47);
    std::filesystem::path source = jpeg;
    // The JPEG row uses the fixture directly; the other rows first re-encode it under their own
    // extension.
    if (std::string(GetParam().extension) != "jpg") {
        source = folder / (std::string("photo.") + GetParam().extension);
        convertFixture(jpeg, source);
    }
    struct Output {
        const uti::UTType& type;
        const char* loader;
        int width, height;
    };
    // WebP keeps 65 x 47. AVIF comes out with both sides raised to the next even number: 65 to 66
    // and 47 to 48.
    const Output outputs[] = {{uti::UTType::webp(), "webpload_buffer", 65, 47},
                              {ImageConverter::avifType(), "heifload_buffer", 66, 48}};

    for (const Output& output : outputs) {
        SCOPED_TRACE(output.type.identifier());
        const std::filesystem::path destination = folder / ("out." + output.type.preferredFilenameExtension());

        ImageConverter::convert(source, destination, output.type, originalSize);
        const QByteArray inMemory = ImageConverter::convertToData(source, output.type, originalSize);

        // File and memory results are each checked against the expected values and not byte for
        // byte against each other, since an AVIF packet contains a timestamp.
        for (const QByteArray& bytes : {fileBytes(destination), inMemory}) {
            const ReadBack read = readBack(bytes);
            EXPECT_EQ(read.loader, output.loader);
            EXPECT_EQ(read.width, output.width);
            EXPECT_EQ(read.height, output.height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OwnEncoderRouteSources,
                         testing::Values(SourceRow{"JPEG", "jpg"}, SourceRow{"PNG", "png"},
                                         SourceRow{"HEIC", "heic"}, SourceRow{"TIFF", "tiff"}),
                         rowName<testing::TestParamInfo<SourceRow>>);

TEST_F(OwnEncoderRoute, WebPWithMaxWidthOnPortraitFitsTheWidth) {
    const std::filesystem::path source = folder / "portrait.jpg";
    test_images::writeJPEG(source, 3000, 4000);
    // The limit applies to the width although the height is the longer side: 4000 * 1080 / 3000 =
    // 1440. Applied to the long edge it would give 810 x 1080 instead.
    const Configuration maxWidth1080{ResizeMode::maxWidth, PixelSize{"1080p", PixelSize::SizeType::pixel(1080)},
                                     0.8, false};

    const ReadBack read = readBack(ImageConverter::convertToData(source, uti::UTType::webp(), maxWidth1080));

    EXPECT_EQ(read.width, 1080);
    EXPECT_EQ(read.height, 1440);
}

TEST_F(OwnEncoderRoute, WebPIgnoresTheMetadataChoiceAndAVIFNeverCarriesTheSourceEXIF) {
    const std::filesystem::path source = folder / "gps.jpg";
    test_images::writeJPEG(source, 40, 30);
    test_images::writeExif(source, {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.Image.Make", "Camera"}});
    Configuration keep = originalSize;
    keep.shouldIncludeExifData = true;

    // Byte equality is the strongest form of this check: the flag must not change a single byte of
    // the WebP output.
    EXPECT_EQ(ImageConverter::convertToData(source, uti::UTType::webp(), keep),
              ImageConverter::convertToData(source, uti::UTType::webp(), originalSize));

    const ReadBack avif = readBack(ImageConverter::convertToData(source, ImageConverter::avifType(), keep));
    EXPECT_EQ(avif.loader, "heifload_buffer");
    EXPECT_FALSE(avif.hasExif);
    // The AVIF has an XMP packet of its own even though the source's EXIF is absent.
    EXPECT_NE(avif.xmp.find("<xmp:CreatorTool>Marrowvane ("), std::string::npos);
}

TEST_F(OwnEncoderRoute, FailedEncodeReportsItAndLeavesTheExistingFile) {
    const std::filesystem::path source = folder / "broken.jpg";
    test_images::writeBytes(source, "not a photo");
    const std::filesystem::path webp = folder / "broken.webp";
    const std::filesystem::path avif = folder / "broken.avif";
    // Existing content at both destinations reveals an encoder that truncates or removes the file
    // before it knows that the source is readable.
    test_images::writeBytes(webp, "earlier output");
    test_images::writeBytes(avif, "earlier output");

    // The two formats fail with different messages: WebP reports the conversion, AVIF the image
    // source.
    EXPECT_EQ(failureOf([&] { ImageConverter::convert(source, webp, uti::UTType::webp(), originalSize); }),
              "Cannot convert to WebP.");
    EXPECT_EQ(failureOf([&] { ImageConverter::convert(source, avif, ImageConverter::avifType(), originalSize); }),
              "Cannot create image source.");
    EXPECT_EQ(test_images::readBytes(webp), "earlier output");
    EXPECT_EQ(test_images::readBytes(avif), "earlier output");
}

// Without a quality the AVIF route encodes at full quality. The packets differ only in
// their timestamps, which have a fixed length, so equal settings give equal sizes.
TEST_F(OwnEncoderRoute, AVIFWithoutAQualityEncodesAtFullQuality) {
    const std::filesystem::path source = folder / "photo.jpg";
    test_images::writeJPEG(source, 64, 48);
    const auto avifSize = [&](std::optional<double> quality) {
        return ImageConverter::convertToData(source, ImageConverter::avifType(),
                                             {ResizeMode::original, PixelSize::custom(), quality, false})
            .size();
    };

    EXPECT_EQ(avifSize(std::nullopt), avifSize(1.0));
    // Guards the equality above: if quality had no effect, all sizes would match and that check
    // would pass for nothing.
    EXPECT_GT(avifSize(std::nullopt), avifSize(0.8));
}
