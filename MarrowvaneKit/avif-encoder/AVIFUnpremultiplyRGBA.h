#pragma once

#include <cstdint>

// Turns premultiplied 8-bit RGBA into straight alpha in place, for a buffer of
// width × height pixels whose rows are width × 4 bytes. Pixels with alpha 0 keep
// their colour bytes (there is nothing to divide by). False for an empty or missing
// buffer.
bool avifUnpremultiplyRGBA(std::uint8_t* pixels, std::int32_t width, std::int32_t height);
