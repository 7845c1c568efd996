/*
 * Divides the colour bytes of partly transparent pixels by their alpha, writing over the input.
 */
#include "MarrowvaneKit/avif-encoder/AVIFUnpremultiplyRGBA.h"

#include <algorithm>

namespace {

// Adding alpha / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
// handles a component larger than its alpha; alpha must not be 0.
std::uint8_t unpremultiplied(std::uint8_t component, unsigned alpha) {
    return static_cast<std::uint8_t>(std::min(255u, (component * 255u + alpha / 2) / alpha));
}

} // namespace

bool avifUnpremultiplyRGBA(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    for (std::uint64_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* pixel = pixels + i * 4;
        const unsigned alpha = pixel[3];
        // Opaque pixels would come out unchanged.
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        pixel[0] = unpremultiplied(pixel[0], alpha);
        pixel[1] = unpremultiplied(pixel[1], alpha);
        pixel[2] = unpremultiplied(pixel[2], alpha);
    }
    return true;
}
