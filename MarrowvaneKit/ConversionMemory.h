#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/Size.h"
#include "platform/uti/UTType.h"

#include <cstdint>

// What one conversion holds in memory at its peak, estimated from the pixel sizes
// and the output encoder before the file is opened, so a batch can start only the
// conversions that fit. Figures come from measuring the engine's routes on large
// images: decoding may hold the whole source (HEIF, WebP, GIF and interlaced PNG
// decode whole), and some encoders hold the image several times over (x265 for
// HEIC, libjxl above all). The estimate errs on the high side.
struct ConversionMemory {
    // Bytes for converting an image of `sourcePixels` (as shown) into `type`; an SVG's
    // `referencedPixels` (ImageFile) are decoded whole beside it.
    static std::uint64_t estimate(Size sourcePixels, const uti::UTType& type,
                                  const ImageConverter::Configuration& configuration,
                                  std::uint64_t referencedPixels = 0);

    // Bytes for decoding an image of `sourcePixels` (and an SVG's `referencedPixels`)
    // for the screen into `outputPixels` pixels: a thumbnail, the compare view's
    // original with its smaller copies.
    static std::uint64_t decodeEstimate(Size sourcePixels, std::uint64_t referencedPixels, double outputPixels);

    // Bytes per output pixel held by the encoder of `type`, its output included.
    static double encoderBytesPerPixel(const uti::UTType& type);
};
