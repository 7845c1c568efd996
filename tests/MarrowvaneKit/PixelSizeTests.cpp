/*
 * Tests the arithmetic that turns a size preset and a resize mode into a limit for the image's
 * long side and a predicted output size. A table of cases runs through one parameterized test,
 * which asks for the limit first and the dimensions second. Separate tests cover the undefined
 * ratio of an empty image and the contents and equality of the preset lists.
 */
#include "MarrowvaneKit/PixelSize.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SizeType = PixelSize::SizeType;

struct SizeCase {
    const char* name;
    SizeType type;
    ResizeMode mode;
    Size source;
    // The limit on the long side, whichever side the mode names. No value means the image is not
    // limited at all, which differs from a limit of 0.
    std::optional<double> limit;
    Size predicted;
};

void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }

class SizeCalculation : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeCalculation, LimitAndPredictedSize) {
    const auto& c = GetParam();
    const auto limit = c.type.maxPixelSize(c.mode, c.source);
    // Must be fatal: the comparison below dereferences the expected value whenever a limit was
    // returned.
    ASSERT_EQ(limit.has_value(), c.limit.has_value());
    if (limit) {
        EXPECT_DOUBLE_EQ(*limit, *c.limit);
    }
    const Size predicted = c.type.outputDimensions(c.mode, c.source);
    // The tolerance absorbs floating-point noise yet still tells a fractional side such as 165.33
    // from a rounded 165.
    EXPECT_NEAR(predicted.width, c.predicted.width, 0.005);
    EXPECT_NEAR(predicted.height, c.predicted.height, 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, SizeCalculation,
    testing::Values(
        SizeCase{"100 percent, max width: the long side, size unchanged", SizeType::percentage(1.0),
                 ResizeMode::maxWidth, {3000, 2000}, 3000, {3000, 2000}},
        SizeCase{"1080, max width, portrait: limit is the height for width 1080", SizeType::pixel(1080),
                 ResizeMode::maxWidth, {3000, 4000}, 1440, {1080, 1440}},
        SizeCase{"1080, max width, landscape", SizeType::pixel(1080), ResizeMode::maxWidth, {4000, 3000}, 1080,
                 {1080, 810}},
        SizeCase{"720, max height, landscape", SizeType::pixel(720), ResizeMode::maxHeight, {4000, 3000}, 960,
                 {960, 720}},
        SizeCase{"720, max short edge, 1920 x 1080", SizeType::pixel(720), ResizeMode::maxShortEdge,
                 {1920, 1080}, 1280, {1280, 720}},
        SizeCase{"500, max short edge, square", SizeType::pixel(500), ResizeMode::maxShortEdge, {1000, 1000},
                 500, {500, 500}},
        SizeCase{"halves round away from zero, 2.5 to 3", SizeType::pixel(1), ResizeMode::maxWidth, {2, 5}, 3,
                 {1.2, 3}},
        SizeCase{"just below one half rounds down", SizeType::pixel(0.49999999999999994),
                 ResizeMode::maxShortEdge, {10, 10}, 0, {0, 0}},
        SizeCase{"4K larger than the image: unchanged", SizeType::pixel(4096), ResizeMode::maxLongEdge,
                 {1920, 1080}, 4096, {1920, 1080}},
        SizeCase{"25 percent, original: no limit", SizeType::percentage(0.25), ResizeMode::original,
                 {800, 600}, std::nullopt, {800, 600}},
        SizeCase{"33 percent keeps the short side's fraction", SizeType::percentage(0.33),
                 ResizeMode::maxLongEdge, {1000, 501}, 330, {330, 165.33}},
        SizeCase{"pixel, original: no limit", SizeType::pixel(320), ResizeMode::original, {800, 600},
                 std::nullopt, {800, 600}},
        SizeCase{"custom: no limit", SizeType::custom(), ResizeMode::maxLongEdge, {800, 600}, std::nullopt,
                 {800, 600}},
        SizeCase{"unknown size predicts 0 x 0", SizeType::pixel(1080), ResizeMode::maxLongEdge, {0, 0}, 1080,
                 {0, 0}},
        SizeCase{"percentage of an unknown size is 0", SizeType::percentage(0.5), ResizeMode::maxWidth, {0, 0},
                 0, {0, 0}}),
    rowName<testing::TestParamInfo<SizeCase>>);

TEST(SizeCalculation, ShortEdgeOfAnUnknownSizeIsNotANumber) {
    // Converting a short-edge limit to the long side needs the ratio of the sides, which is 0 / 0
    // here. The long-edge row for 0 x 0 needs no ratio and yields 1080.
    const auto limit = SizeType::pixel(720).maxPixelSize(ResizeMode::maxShortEdge, {0, 0});
    ASSERT_TRUE(limit.has_value());
    EXPECT_TRUE(std::isnan(*limit));
}

TEST(PixelSizePresets, ListsAndCustom) {
    // The name has a space before the sign, unlike the English label 25%.
    EXPECT_EQ(PixelSize::percentageSizes().front().name, "25 %");
    EXPECT_EQ(PixelSize::percentageSizes().front().type, SizeType::percentage(0.25));
    EXPECT_EQ(PixelSize::videoSizes().back(), (PixelSize{"4K", SizeType::pixel(4096)}));
    EXPECT_EQ(PixelSize::icoSizes().front(), (PixelSize{"16px", SizeType::pixel(16)}));
    EXPECT_EQ(PixelSize::icoSizes().back(), (PixelSize{"256px", SizeType::pixel(256)}));
    EXPECT_EQ(PixelSize::icnsSizes().back(), (PixelSize{"512px", SizeType::pixel(512)}));
    EXPECT_EQ(PixelSize::icnsSizes().size(), 6u);

    EXPECT_TRUE(PixelSize::custom().isCustom());
    // A custom size with a length has a pixel type, so it does not count as custom despite its
    // name.
    EXPECT_FALSE(PixelSize::custom(1024).isCustom());
    EXPECT_EQ(PixelSize::custom(1024), (PixelSize{"Custom", SizeType::pixel(1024)}));
    EXPECT_NE(PixelSize::custom(1024), PixelSize::custom());
    // Equal numbers in different cases are different sizes.
    EXPECT_NE(SizeType::pixel(0.5), SizeType::percentage(0.5));
}

} // namespace
