/*
 * Checks the in-place conversion from premultiplied to straight RGBA, both for its arithmetic and
 * for the input it refuses.
 */
#include "MarrowvaneKit/avif-encoder/AVIFUnpremultiplyRGBA.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Each colour becomes value × 255 / alpha, rounded: 50 at alpha 128 is 99.6 and gives 100. 200 at
// alpha 100 would be 510 and is capped at 255. Alpha 0 cannot be divided by, so (7, 0, 3, 0) keeps
// its colours.
TEST(AVIFUnpremultiplyRGBATest, DividesByAlphaWithRoundingAndLeavesAlphaZeroAlone) {
    // premultiplied in, straight out, one pixel each
    const std::vector<std::array<std::uint8_t, 4>> in = {
        {100, 50, 0, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}, {7, 0, 3, 0}, {1, 1, 1, 1}, {200, 10, 10, 100},
    };
    const std::vector<std::array<std::uint8_t, 4>> expected = {
        {199, 100, 0, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}, {7, 0, 3, 0}, {255, 255, 255, 1}, {255, 26, 26, 100},
    };
    std::vector<std::uint8_t> pixels;
    for (const auto& pixel : in) {
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }

    // The six pixels are passed as 3 x 2, so the second row must be converted too.
    ASSERT_TRUE(avifUnpremultiplyRGBA(pixels.data(), 3, 2));

    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::array<std::uint8_t, 4> actual = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2],
                                                    pixels[i * 4 + 3]};
        EXPECT_EQ(actual, expected[i]) << "pixel " << i;
    }
}

TEST(AVIFUnpremultiplyRGBATest, RefusesAnEmptyBuffer) {
    std::uint8_t pixel[4] = {};
    EXPECT_FALSE(avifUnpremultiplyRGBA(nullptr, 1, 1));
    EXPECT_FALSE(avifUnpremultiplyRGBA(pixel, 0, 1));
    EXPECT_FALSE(avifUnpremultiplyRGBA(pixel, 1, -1));
}
