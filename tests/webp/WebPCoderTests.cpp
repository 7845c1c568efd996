/*
 * Checks WebPCoder by encoding images made with libvips and reading the WebP bytes back. Most
 * tests write a source file into a temporary folder, pass its path to the shared coder with an
 * optional quality and size limit, and get bytes or an empty optional. Sizes and pixels are
 * checked by decoding with libvips, while frame count, delays, loop count and colour profile are
 * read from the container with libwebp's demuxer. Other tests cover sources that must be refused
 * and calls from several threads.
 */
#include "platform/webp/WebPCoder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <vips/vips8>
#include <webp/demux.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

namespace fs = std::filesystem;
using vips::VImage;
using webp::Options;
using webp::WebPCoder;

namespace {

class WebPCoderTest : public ::testing::Test {
protected:
    // Creates the shared coder before the first test builds an image, so its construction comes
    // ahead of the tests' own use of libvips.
    static void SetUpTestSuite() { WebPCoder::shared(); }

    // The suffix of the name chooses the format that libvips writes, so the same pixels can become
    // a PNG, JPEG or GIF.
    fs::path save(const VImage& image, const std::string& name) const {
        const fs::path path = folder / name;
        image.write_to_file(path.c_str());
        return path;
    }

    // libvips reads from the given memory without copying it, so the bytes must outlive the
    // returned image. For an animation only the first frame is loaded, as no page option is
    // passed.
    static VImage decoded(const QByteArray& bytes) {
        return VImage::new_from_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), "");
    }

    TemporaryFolder folder;
};

// An RGB test card with some structure, so that quality changes the output.
VImage card(int width, int height) {
    // xyz() gives two bands holding the x and y coordinates, and the constant 128 is the third.
    // The cast clips at 255, so in a 300 pixel wide card the columns from 255 on share the same
    // red value.
    return VImage::xyz(width, height).bandjoin(VImage::black(width, height) + 128).cast(VIPS_FORMAT_UCHAR);
}

// The defaults describe bytes that the demuxer cannot read. The loop count starts at -1 because 0
// is a real value in WebP, meaning endless repetition.
struct WebPInfo {
    int frames = 0;
    int loopCount = -1;
    std::vector<int> durations;
    QByteArray icc;
};

WebPInfo inspect(const QByteArray& bytes) {
    // Only points at the caller's memory, so bytes has to stay alive until the demuxer is deleted.
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
    WebPDemuxer* demux = WebPDemux(&data);
    WebPInfo info;
    if (!demux) {
        return info;
    }
    info.frames = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
    info.loopCount = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT));
    WebPIterator frame;
    // Frames count from 1 here; 0 would ask for the last frame.
    if (WebPDemuxGetFrame(demux, 1, &frame)) {
        do {
            info.durations.push_back(frame.duration);
        } while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        // Copies the profile, since the chunk points into the demuxed bytes and the result
        // outlives them.
        info.icc = QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes), static_cast<qsizetype>(chunk.chunk.size));
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return info;
}

QByteArray builtInProfile(const char* name) {
    VipsBlob* blob = nullptr;
    EXPECT_EQ(vips_profile_load(name, &blob, nullptr), 0);
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    // The data belongs to the blob, so it is copied before the blob is released on the next line.
    QByteArray profile(static_cast<const char*>(data), static_cast<qsizetype>(length));
    vips_area_unref(VIPS_AREA(blob));
    return profile;
}

struct ScalingCase {
    const char* name;
    int width, height;
    // Without a value the coder gets no limit at all, which must give the same size as a limit it
    // ignores.
    std::optional<QSizeF> limit;
    int expectedWidth, expectedHeight;
};

// WebPCoderTest is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WebPCoderScalingTest : public WebPCoderTest, public ::testing::WithParamInterface<ScalingCase> {};

} // namespace

TEST_P(WebPCoderScalingTest, FitsWithinTheLimitWithoutEnlarging) {
    const ScalingCase& c = GetParam();
    const fs::path source = save(VImage::black(c.width, c.height, VImage::option()->set("bands", 3)), "source.png");

    const std::optional<QByteArray> bytes = WebPCoder::shared().encode(webp::Image(source), {{}, c.limit});

    ASSERT_TRUE(bytes);
    const VImage output = decoded(*bytes);
    EXPECT_EQ(output.width(), c.expectedWidth);
    EXPECT_EQ(output.height(), c.expectedHeight);
}

// The limit is a box to fit into with the proportions kept: 3000 x 4000 into 1440 x 1440 scales by
// 1440 / 4000 = 0.36 to 1080 x 1440. 20000 x 10 scales by 0.05 to 1000 x 0.5, which comes out one
// pixel high; the source is wider than WebP's 16383 pixels, but the result is not. A limit that is
// larger than the image, zero or not a number leaves the size alone.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WebPCoderScalingTest,
    ::testing::Values(ScalingCase{"portraitInto1440Square", 3000, 4000, QSizeF(1440, 1440), 1080, 1440},
                      ScalingCase{"oddSizeWithoutLimit", 101, 75, std::nullopt, 101, 75},
                      ScalingCase{"limitLargerThanImage", 300, 200, QSizeF(1000, 1000), 300, 200},
                      ScalingCase{"tooWideForWebPScaledToFit", 20000, 10, QSizeF(1000, 1000), 1000, 1},
                      ScalingCase{"zeroLimitIgnored", 30, 20, QSizeF(0, 0), 30, 20},
                      ScalingCase{"notANumberLimitIgnored", 30, 20, QSizeF(std::nan(""), std::nan("")), 30, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebPCoderTest, NoQualityMeansLibwebpDefaultAndHigherQualityGivesMoreBytes) {
    const fs::path source = save(card(256, 256), "card.png");
    const webp::Image image(source);

    const std::optional<QByteArray> byDefault = WebPCoder::shared().encode(image, {});
    const std::optional<QByteArray> at75 = WebPCoder::shared().encode(image, {0.75, {}});
    const std::optional<QByteArray> at20 = WebPCoder::shared().encode(image, {0.2, {}});
    const std::optional<QByteArray> at95 = WebPCoder::shared().encode(image, {0.95, {}});

    ASSERT_TRUE(byDefault && at75 && at20 && at95);
    // libwebp's default quality is 75, and the coder takes quality from 0 to 1. Comparing whole
    // files works only because the same input and settings give the same bytes.
    EXPECT_EQ(*byDefault, *at75);
    EXPECT_LT(at20->size(), at95->size());
}

TEST_F(WebPCoderTest, AnimatedGIFAndWebPKeepTheirFramesDelaysAndLoopCount) {
    const int width = 40, frameHeight = 30;
    VImage strip = VImage::black(width, frameHeight, VImage::option()->set("bands", 3));
    // libvips holds an animation as one tall image, here 40 x 90, and page-height below tells the
    // saver where to cut it. The offsets 120 and 240 make the three frames differ, so none can be
    // merged with the one before.
    strip = strip.join(strip + 120, VIPS_DIRECTION_VERTICAL).join(strip + 240, VIPS_DIRECTION_VERTICAL);
    strip = strip.cast(VIPS_FORMAT_UCHAR).copy();
    strip.set("page-height", frameHeight);
    // Delays are in milliseconds. GIF stores hundredths of a second, so only multiples of ten
    // survive saving.
    strip.set("delay", std::vector<int>{50, 100, 150});
    strip.set("loop", 3);
    const fs::path source = save(strip, "three-frames.gif");

    // The limit applies to one frame, not to the strip: 40 x 30 into 20 x 20 gives 20 x 15.
    const std::optional<QByteArray> bytes = WebPCoder::shared().encode(webp::Image(source), {0.8, QSizeF(20, 20)});

    ASSERT_TRUE(bytes);
    const WebPInfo info = inspect(*bytes);
    EXPECT_EQ(info.frames, 3);
    EXPECT_EQ(info.durations, (std::vector<int>{50, 100, 150}));
    EXPECT_EQ(info.loopCount, 3);
    const VImage first = decoded(*bytes);
    EXPECT_EQ(first.width(), 20);
    EXPECT_EQ(first.height(), 15);

    const fs::path animatedWebP = folder / "three-frames.webp";
    // The encoded result now serves as an animated WebP source, so reading that format is tested
    // too. The temporary stream closes at the end of the statement, before the file is read.
    std::ofstream(animatedWebP, std::ios::binary).write(bytes->constData(), bytes->size());
    const std::optional<QByteArray> again = WebPCoder::shared().encode(webp::Image(animatedWebP), {});
    ASSERT_TRUE(again);
    EXPECT_EQ(inspect(*again).frames, 3);
    EXPECT_EQ(inspect(*again).durations, (std::vector<int>{50, 100, 150}));
}

TEST_F(WebPCoderTest, RGBProfileOfTheSourceIsEmbedded) {
    const QByteArray p3 = builtInProfile("p3");
    VImage image = card(64, 48).copy();
    vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, p3.constData(), static_cast<size_t>(p3.size()));
    const fs::path source = save(image, "display-p3.png");

    const std::optional<QByteArray> bytes = WebPCoder::shared().encode(webp::Image(source), {});

    ASSERT_TRUE(bytes);
    // The profile has to come through byte for byte, not just be present.
    EXPECT_EQ(inspect(*bytes).icc, p3);
    EXPECT_EQ(inspect(*bytes).frames, 1);
}

TEST_F(WebPCoderTest, CMYKSourceBecomesSRGBWithoutItsCMYKProfile) {
    // The conversion makes a four-channel image with a CMYK profile attached, which the JPEG then
    // carries.
    const fs::path source = save(card(64, 48).icc_transform("cmyk"), "cmyk.jpg");

    const std::optional<QByteArray> bytes = WebPCoder::shared().encode(webp::Image(source), {});

    ASSERT_TRUE(bytes);
    // The CMYK profile would not describe the three-channel result. A WebP without a profile is
    // taken as sRGB.
    EXPECT_TRUE(inspect(*bytes).icc.isEmpty());
    EXPECT_EQ(decoded(*bytes).bands(), 3);
}

TEST_F(WebPCoderTest, OrientationIsAppliedAndTransparencyKept) {
    VImage rotated = card(40, 20).copy();
    // Orientation 6 asks for a quarter turn clockwise, so the stored 40 x 20 must come out as 20 x
    // 40 below.
    rotated.set(VIPS_META_ORIENTATION, 6);
    const fs::path jpeg = save(rotated, "orient6.jpg");
    // The constant fourth band is the alpha channel, with 100 of 255 in every pixel, so its
    // average is known in advance.
    VImage translucent = card(16, 16).bandjoin(VImage::black(16, 16) + 100).cast(VIPS_FORMAT_UCHAR);
    const fs::path png = save(translucent, "translucent.png");

    const std::optional<QByteArray> upright = WebPCoder::shared().encode(webp::Image(jpeg), {});
    const std::optional<QByteArray> withAlpha = WebPCoder::shared().encode(webp::Image(png), {});

    ASSERT_TRUE(upright && withAlpha);
    EXPECT_EQ(decoded(*upright).width(), 20);
    EXPECT_EQ(decoded(*upright).height(), 40);
    ASSERT_EQ(decoded(*withAlpha).bands(), 4);
    EXPECT_NEAR(decoded(*withAlpha).extract_band(3).avg(), 100, 2);
}

// Shrinking sources are decoded at their output size; what they give must match the
// full-size path: upright, profile and transparency kept, CMYK as sRGB, damage refused.
TEST_F(WebPCoderTest, ShrunkSourcesKeepOrientationProfileTransparencyAndRefuseDamage) {
    const QSizeF limit(50, 50);
    VImage rotated = card(400, 200).copy();
    rotated.set(VIPS_META_ORIENTATION, 6);
    const fs::path jpeg = save(rotated, "orient6.jpg");
    const QByteArray p3 = builtInProfile("p3");
    VImage displayP3 = card(640, 480).copy();
    vips_image_set_blob_copy(displayP3.get_image(), VIPS_META_ICC_NAME, p3.constData(), static_cast<size_t>(p3.size()));
    const fs::path profiled = save(displayP3, "display-p3.png");
    const fs::path translucent = save(card(160, 160).bandjoin(VImage::black(160, 160) + 100).cast(VIPS_FORMAT_UCHAR),
                                      "translucent.png");
    const fs::path cmyk = save(card(640, 480).icc_transform("cmyk"), "cmyk.jpg");
    // Cut in half: libvips 8.14 reports a cut this early reliably when it shrinks on
    // load (a file missing only its last rows can come out with a grey strip).
    const fs::path truncated = folder / "truncated.jpg";
    {
        // The whole image is made in an inner block because only its first half is needed
        // afterwards.
        const fs::path whole = save(card(2400, 1800), "whole.jpg");
        const auto size = static_cast<std::size_t>(fs::file_size(whole));
        std::vector<char> head(size / 2);
        std::ifstream(whole, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    }

    const auto encode = [&](const fs::path& source) { return WebPCoder::shared().encode(webp::Image(source), {{}, limit}); };
    const std::optional<QByteArray> upright = encode(jpeg);
    const std::optional<QByteArray> withProfile = encode(profiled);
    const std::optional<QByteArray> withAlpha = encode(translucent);
    const std::optional<QByteArray> fromCMYK = encode(cmyk);

    ASSERT_TRUE(upright && withProfile && withAlpha && fromCMYK);
    // Upright, the 400 x 200 source is 200 x 400, and fitting it into 50 x 50 scales by 0.125 to
    // 25 x 50. Fitting before turning and swapping later has to end at the same size.
    EXPECT_EQ(decoded(*upright).width(), 25);
    EXPECT_EQ(decoded(*upright).height(), 50);
    EXPECT_EQ(inspect(*withProfile).icc, p3);
    EXPECT_EQ(decoded(*withProfile).width(), 50);
    ASSERT_EQ(decoded(*withAlpha).bands(), 4);
    EXPECT_NEAR(decoded(*withAlpha).extract_band(3).avg(), 100, 2);
    EXPECT_TRUE(inspect(*fromCMYK).icc.isEmpty());
    EXPECT_EQ(decoded(*fromCMYK).bands(), 3);
    // 2400 x 1800 into 300 x 300 is a reduction by 8, which a JPEG decoder can do while loading,
    // so the damage has to be noticed on that path.
    EXPECT_FALSE(WebPCoder::shared().encode(webp::Image(truncated), {{}, QSizeF(300, 300)}));
}

TEST_F(WebPCoderTest, UnusableSourcesGiveNothing) {
    // One pixel wider than WebP allows. Without a limit nothing scales it down, unlike the 20000
    // pixel case in the table above.
    const fs::path tooWide = save(VImage::black(16384, 2), "16384x2.png");
    const fs::path truncated = folder / "truncated.png";
    {
        const fs::path whole = save(card(200, 200), "whole.png");
        std::ifstream in(whole, std::ios::binary);
        // 400 bytes are enough for the PNG signature and header, so the file can still be
        // recognised as a PNG although its data is cut off.
        std::vector<char> head(400);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    const fs::path notAnImage = folder / "notes.png";
    std::ofstream(notAnImage) << "not an image";
    // 35 bytes declaring 40000 x 20000 pixels
    const fs::path bomb = folder / "bomb-40000x20000.gif";
    const char gif[] = "GIF89a\x40\x9c\x20\x4e\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                       ",\x00\x00\x00\x00\x40\x9c\x20\x4e\x00\x02\x02\x44\x01\x00;";
    // sizeof counts the zero that ends the literal, so one byte less is written. strlen would not
    // do, because the data itself contains zeros.
    std::ofstream(bomb, std::ios::binary).write(gif, sizeof gif - 1);

    for (const fs::path& source : {tooWide, truncated, notAnImage, bomb, folder / "missing.png"}) {
        EXPECT_FALSE(WebPCoder::shared().encode(webp::Image(source), {})) << source;
    }
}

// A 2 x 2 GIF animation of `frames` frames, black and white in turn, written with the
// smallest LZW streams, so thousands of frames take a few bytes each.
std::string gifAnimation(int frames) {
    // The lengths are given because the bytes contain zeros, at which a std::string made from the
    // bare literal would end.
    std::string gif("GIF89a\x02\x00\x02\x00\xf1\x00\x00", 13);
    gif += std::string("\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00\xff", 12);
    gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int index = 0; index < frames; ++index) {
        gif += std::string("\x21\xf9\x04\x00\x02\x00\x00\x00", 8);
        gif += std::string("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03", 12);
        // Two pixel streams take turns, so each frame differs from the one before it.
        gif += index % 2 ? std::string("\x4c\x12\x05\x00", 4) : std::string("\x04\x00\x05\x00", 4);
    }
    return gif + ";";
}

TEST_F(WebPCoderTest, AnAnimationLongerThanTheDecoderReadsFailsAndSaysWhy) {
    // Also under a name whose bytes are not UTF-8, which the frame count still reads.
    for (const std::string name : {"5000-frames.gif", "5000-frames-caf\xe9.gif"}) {
        const fs::path longest = folder / name;
        std::ofstream(longest, std::ios::binary) << gifAnimation(5000);
        std::string failure;
        EXPECT_FALSE(WebPCoder::shared().encode(webp::Image(longest), {}, &failure)) << name;
        // The message names the real frame count as well as the limit, so the count must not come
        // from the frames that were decoded.
        EXPECT_EQ(failure, "the GIF has 5000 frames; only the first 4097 can be read") << name;
    }

    // The same generator with five frames must work, which shows that the long files fail for
    // their length and not for how they are written.
    const fs::path shorter = folder / "5-frames.gif";
    std::ofstream(shorter, std::ios::binary) << gifAnimation(5);
    const std::optional<QByteArray> bytes = WebPCoder::shared().encode(webp::Image(shorter), {});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(inspect(*bytes).frames, 5);
}

TEST_F(WebPCoderTest, SharedInstanceServesManyThreadsAtOnce) {
    const fs::path source = save(card(300, 200), "card.png");
    // The result of a single call serves as the reference for the threads.
    const std::optional<QByteArray> expected = WebPCoder::shared().encode(webp::Image(source), {0.5, {}});
    ASSERT_TRUE(expected);

    std::vector<std::future<std::optional<QByteArray>>> results;
    for (int i = 0; i < 8; ++i) {
        // The async policy forces a thread for each call; by default the work may be put off until
        // get() and run one call after another. The lambda borrows source, which outlives the
        // futures because it is declared before them.
        results.push_back(std::async(std::launch::async, [&] {
            return WebPCoder::shared().encode(webp::Image(source), {0.5, {}});
        }));
    }
    for (auto& result : results) {
        // Compares optionals, and expected holds a value, so a call that returned nothing fails
        // here as well.
        EXPECT_EQ(result.get(), expected);
    }
}
