/*
 * Checks the two steps from a quality fraction to a percentage and from there to an AV1 quantizer,
 * where 0 is best.
 */
#include "MarrowvaneKit/avif-encoder/AVIFQualityMapping.h"

#include <gtest/gtest.h>

using namespace AVIFQualityMapping;

TEST(AVIFQualityMappingTest, FractionIsTruncatedNotRoundedNorClamped) {
    EXPECT_EQ(qualityForFraction(0.8), 80);
    EXPECT_EQ(qualityForFraction(0.29), 28); // 0.29 × 100 is just below 29
    EXPECT_EQ(qualityForFraction(1.0), 100);
    EXPECT_EQ(qualityForFraction(0.0), 0);
    EXPECT_EQ(qualityForFraction(1.5), 150);
}

// The pairs fit 63 × (100 − quality) / 100, rounded: 80 gives 12.6, hence 13. Qualities outside
// 0..100 act like the nearest end.
TEST(AVIFQualityMappingTest, QuantizerFollowsNewerLibavif) {
    const std::pair<int, int> qualityAndQuantizer[] = {
        {100, 0}, {80, 13}, {50, 32}, {28, 45}, {0, 63}, {150, 0}, {-10, 63},
    };
    for (const auto& [quality, quantizer] : qualityAndQuantizer) {
        EXPECT_EQ(quantizerForQuality(quality), quantizer) << "quality " << quality;
    }
}
