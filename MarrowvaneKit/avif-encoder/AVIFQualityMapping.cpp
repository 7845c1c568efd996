/*
 * Turns a quality fraction into a libavif quantizer, by way of a whole-number quality.
 */
#include "MarrowvaneKit/avif-encoder/AVIFQualityMapping.h"

#include <avif/avif.h>

#include <algorithm>

namespace AVIFQualityMapping {

int qualityForFraction(double fraction) {
    return static_cast<int>(fraction * 100.0);
}

int quantizerForQuality(int quality) {
    const int clampedQuality = std::clamp(quality, 0, 100);
    // Adding 50 rounds the division to the nearest: quality 50 gives (3150 + 50) / 100 = 32.
    return std::clamp(((100 - clampedQuality) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100,
                      AVIF_QUANTIZER_BEST_QUALITY, AVIF_QUANTIZER_WORST_QUALITY);
}

} // namespace AVIFQualityMapping
