/*
 * Encodes small generated images to AVIF and checks the result from three sides: the finished
 * file, the pixels handed to the encoder and the settings of the encoder itself. Images are made
 * with libvips, saved as PNG in memory and loaded through AVIFSourceImage, so the tests take the
 * route of real input data. AVIFEncoding accepts a replaceable finish function; the tests use it
 * to record the settings or to force a failure at the last step. libvips has to be started before
 * any image is made, which the fixture does once per suite.
 */
#include "MarrowvaneKit/avif-encoder/AVIFEncoder.h"
#include "MarrowvaneKit/avif-encoder/AVIFEncoding.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <array>
#include <string>

using vips::VImage;

namespace {

class AVIFEncodingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("avif-encoder-tests"), 0); }
};

// libvips allocates the buffer and hands over its ownership, so the bytes are copied into the
// QByteArray before g_free releases it.
QByteArray pngBytes(const VImage& image) {
    void* buffer = nullptr;
    size_t length = 0;
    image.write_to_buffer(".png", &buffer, &length);
    QByteArray bytes(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    g_free(buffer);
    return bytes;
}

AVIFSourceImage sourceImage(const VImage& image) {
    std::optional<AVIFSourceImage> source = AVIFSourceImage::withData(pngBytes(image));
    EXPECT_TRUE(source);
    return *source;
}

// The first two bands hold the pixel's x and y and the third is a constant 128, so the pixel at
// (10, 20) is (10, 20, 128). Sizes up to 256 fit into a byte without clipping.
VImage card(int width, int height) {
    return VImage::xyz(width, height).bandjoin(VImage::black(width, height) + 128).cast(VIPS_FORMAT_UCHAR);
}

struct DecodedAVIF {
    int width = 0, height = 0, depth = 0;
    avifPixelFormat format = AVIF_PIXEL_FORMAT_NONE;
    std::size_t exifSize = 0;
    std::string xmp;
};

// Bytes that cannot be decoded leave the struct at its defaults, with zero sizes and no pixel
// format, so the size checks in the caller fail. The XMP text is copied because the image that
// owns it is destroyed before the return.
DecodedAVIF decodeWithLibavif(const QByteArray& bytes) {
    DecodedAVIF decoded;
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    if (avifDecoderReadMemory(decoder, image, reinterpret_cast<const uint8_t*>(bytes.constData()),
                              static_cast<size_t>(bytes.size())) == AVIF_RESULT_OK) {
        decoded = {static_cast<int>(image->width), static_cast<int>(image->height), static_cast<int>(image->depth),
                   image->yuvFormat, image->exif.size,
                   std::string(reinterpret_cast<const char*>(image->xmp.data), image->xmp.size)};
    }
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
    return decoded;
}

// What the encoder was set to when the encode was finished.
struct EncoderSettings {
    int maxThreads = 0, speed = 0, minQuantizer = 0, maxQuantizer = 0, minQuantizerAlpha = 0,
        maxQuantizerAlpha = 0;
    avifCodecChoice codecChoice = AVIF_CODEC_CHOICE_AUTO;
};

// Reads the settings just before finishing, when the encoder has been fully set up and still
// exists, and then calls the real finish so that the encode yields bytes. `settings` is captured
// by reference and must outlive the encode.
AVIFEncoding::FinishFunction recordingInto(EncoderSettings& settings) {
    return [&settings](avifEncoder* encoder, avifRWData* output) {
        settings = {encoder->maxThreads,        encoder->speed,
                    encoder->minQuantizer,      encoder->maxQuantizer,
                    encoder->minQuantizerAlpha, encoder->maxQuantizerAlpha,
                    encoder->codecChoice};
        return avifEncoderFinish(encoder, output);
    };
}

struct SettingsCase {
    const char* name;
    int speed;
    double quality;
    int preferredCodec;
    int expectedSpeed;
    int expectedQuantizer;
    const char* expectedCodec; // nullptr: libavif chooses
};

// Deriving from AVIFEncodingTest brings its suite set-up along, so libvips is started for the
// parameterized cases too, even when they are run alone.
class AVIFEncodingSettingsTest : public AVIFEncodingTest, public ::testing::WithParamInterface<SettingsCase> {};

} // namespace

TEST_F(AVIFEncodingTest, OddSizeIsStretchedToEvenAnd8Bit420WithTheXMPPacketOnly) {
    // Both sides are odd and grow by one, from 101 x 75 to 102 x 76. Even sides suit 4:2:0, where
    // one chroma sample covers two pixels in each direction.
    const QByteArray avif = AVIFEncoder::encode(sourceImage(card(101, 75)), -1, 0.8, 0);

    const DecodedAVIF decoded = decodeWithLibavif(avif);
    EXPECT_EQ(decoded.width, 102);
    EXPECT_EQ(decoded.height, 76);
    EXPECT_EQ(decoded.depth, 8);
    EXPECT_EQ(decoded.format, AVIF_PIXEL_FORMAT_YUV420);
    EXPECT_EQ(decoded.exifSize, 0u);
    EXPECT_NE(decoded.xmp.find("<dc:format>AVIF</dc:format>"), std::string::npos);
    // The last character must close the packet's final tag, so a terminating null or padding
    // counted into the packet's size would show up here.
    EXPECT_EQ(decoded.xmp.back(), '>');

    // Reading the same bytes through libvips confirms the size independently of decodeWithLibavif.
    const VImage byVips = VImage::new_from_buffer(avif.constData(), static_cast<size_t>(avif.size()), "");
    EXPECT_EQ(byVips.width(), 102);
    EXPECT_EQ(byVips.height(), 76);
}

TEST_F(AVIFEncodingTest, PixelsAreStretchedOverTheExtraPixelWithStraightAlpha) {
    // red, green, and half-transparent blue in a 3 x 1 row
    static std::uint8_t row[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128};
    // libvips uses the array in place without copying it, so the array must live as long as the
    // image. The copy only relabels the four bands as sRGB with alpha; the values stay as they
    // are.
    const VImage rgb = VImage::new_from_memory(row, sizeof row, 3, 1, 4, VIPS_FORMAT_UCHAR)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    std::int32_t width = 0, height = 0;

    const std::unique_ptr<std::uint8_t[]> pixels = sourceImage(rgb).rgbaPixels(width, height);

    ASSERT_TRUE(pixels);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 2);
    for (int row = 0; row < 2; ++row) {
        const std::uint8_t* left = pixels.get() + row * width * 4;
        // The row is now 4 pixels wide with 4 bytes each, so the last pixel starts 12 bytes after
        // the first.
        const std::uint8_t* right = left + 3 * 4;
        EXPECT_GE(left[0], 240) << "row " << row;
        EXPECT_EQ(left[3], 255) << "row " << row;
        EXPECT_NEAR(right[3], 128, 3) << "row " << row;
        // Premultiplied blue would be about 255 × 128 / 255 = 128 here, far below the limit, while
        // straight blue stays near 255.
        EXPECT_GE(right[2], 245) << "blue is straight, not premultiplied; row " << row;
    }
}

TEST_P(AVIFEncodingSettingsTest, EncoderIsSetUpFromSpeedQualityAndCodec) {
    const SettingsCase& c = GetParam();
    EncoderSettings settings;
    std::optional<AVIFEncoderError> error;

    // This route reports failure through `error` and an empty optional, whereas
    // AVIFEncoder::encode throws.
    const std::optional<QByteArray> bytes = AVIFEncoding(recordingInto(settings))
                                                .encodeImage(sourceImage(card(64, 64)), c.speed, c.quality,
                                                             c.preferredCodec, error);

    ASSERT_TRUE(bytes) << (error ? error->what() : "");
    EXPECT_EQ(settings.maxThreads, 6);
    EXPECT_EQ(settings.speed, c.expectedSpeed);
    // Equal minimum and maximum pin the quantizer to one value, so the encoder has no range to
    // choose from, for colour or for alpha.
    EXPECT_EQ(settings.minQuantizer, c.expectedQuantizer);
    EXPECT_EQ(settings.maxQuantizer, c.expectedQuantizer);
    EXPECT_EQ(settings.minQuantizerAlpha, c.expectedQuantizer);
    EXPECT_EQ(settings.maxQuantizerAlpha, c.expectedQuantizer);
    EXPECT_EQ(settings.codecChoice, c.expectedCodec ? avifCodecChoiceFromName(c.expectedCodec) : AVIF_CODEC_CHOICE_AUTO);
}

// Speed -1 is libavif's default marker and passes through, but other values are limited to 0..10:
// 20 becomes 10 and -5 becomes 0. Quality goes through a whole percentage first, so 0.29 becomes
// 28 and then quantizer 45. Codec 0 asks for aom, 1 for svt, and the unknown 7 leaves the choice
// to libavif.
INSTANTIATE_TEST_SUITE_P(
    Cases, AVIFEncodingSettingsTest,
    ::testing::Values(SettingsCase{"defaultSpeedQuality80Aom", -1, 0.8, 0, AVIF_SPEED_DEFAULT, 13, "aom"},
                      SettingsCase{"speedAboveRangeQuality28Svt", 20, 0.29, 1, 10, 45, "svt"},
                      SettingsCase{"speedBelowRangeFullQualityAuto", -5, 1.0, 7, 0, 0, nullptr},
                      SettingsCase{"speedInRangeKept", 6, 0.5, 0, 6, 32, "aom"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AVIFEncodingTest, FailureWhileFinishingReportsTheLibraryText) {
    std::optional<AVIFEncoderError> error;
    // Only the last step is replaced, so pixel fetching and encoder set-up run for real before the
    // failure is reported.
    const AVIFEncoding encoding([](avifEncoder*, avifRWData*) { return AVIF_RESULT_UNKNOWN_ERROR; });

    const std::optional<QByteArray> bytes = encoding.encodeImage(sourceImage(card(8, 8)), -1, 0.8, 0, error);

    EXPECT_FALSE(bytes);
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()),
              std::string("encoding failed with result: ") + avifResultToString(AVIF_RESULT_UNKNOWN_ERROR));
    EXPECT_EQ(AVIFEncoderError::domain, "AVIFEncoder");
    EXPECT_EQ(AVIFEncoderError::code, 500);
}

TEST_F(AVIFEncodingTest, UndecodableImageFailsFetchingPixels) {
    const QByteArray png = pngBytes(card(200, 200));
    // Half of the PNG still has a readable header, so withData accepts it and the damage shows
    // only when the pixels are fetched. Bytes that are no image at all are refused earlier, by
    // withData itself.
    const std::optional<AVIFSourceImage> truncated = AVIFSourceImage::withData(png.left(png.size() / 2));

    EXPECT_FALSE(AVIFSourceImage::withData("not an image"));
    ASSERT_TRUE(truncated);
    try {
        AVIFEncoder::encode(*truncated, -1, 0.8, 0);
        FAIL() << "expected an AVIFEncoderError";
    } catch (const AVIFEncoderError& error) {
        EXPECT_STREQ(error.what(), "Fetching image pixels has failed");
    }
}
