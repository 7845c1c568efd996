#include "MarrowvaneKit/ConversionMemory.h"

#include <algorithm>
#include <cmath>

namespace {

// libvips' buffers, codec state and the thread stacks of one conversion.
constexpr double fixedBytes = 96.0 * 1024 * 1024;
// A source decoded whole in RGBA, with libheif's planes beside it.
constexpr double decodeBytesPerPixel = 6.0;
// A decode for the screen alone: libvips' buffers, without an encoder's.
constexpr double decodeFixedBytes = 32.0 * 1024 * 1024;
// What is shown: the RGBA image, and its card or smaller copies beside it.
constexpr double screenBytesPerPixel = 8.0;
// A picture an SVG refers to: decoded whole into RGBA, and again as librsvg's surface.
constexpr double referenceBytesPerPixel = 8.0;

struct EncoderCost {
    const uti::UTType& (*type)();
    double bytesPerPixel;
};

// Measured peaks over the output pixels, rounded up: JPEG and PNG stream and hold
// only their output; x265 about 19 bytes a pixel; libjxl 50 to 125; the WebP and
// AVIF routes copy the pixels into the encoders' own planes; GIF quantises a copy.
const EncoderCost encoderCosts[] = {
    {&uti::UTType::jpeg, 1.5},      {&uti::UTType::png, 4.5},   {&uti::UTType::tiff, 4.5},
    {&uti::UTType::bmp, 4.5},       {&uti::UTType::jpeg2000, 3}, {&uti::UTType::heic, 20},
    {&uti::UTType::heif, 20},       {&uti::UTType::jxl, 130},   {&uti::UTType::webp, 16},
    {&uti::UTType::gif, 16},        {&uti::UTType::ico, 8},     {&uti::UTType::icns, 8},
};

// Types not measured: as much as the costliest common encoder but libjxl.
constexpr double unmeasuredEncoderBytesPerPixel = 32;
constexpr double avifBytesPerPixel = 32;

} // namespace

double ConversionMemory::encoderBytesPerPixel(const uti::UTType& type) {
    if (type == ImageConverter::avifType())
        return avifBytesPerPixel;
    for (const EncoderCost& cost : encoderCosts)
        if (type == cost.type())
            return cost.bytesPerPixel;
    return unmeasuredEncoderBytesPerPixel;
}

std::uint64_t ConversionMemory::decodeEstimate(Size sourcePixels, std::uint64_t referencedPixels,
                                               double outputPixels) {
    const double sourceCount = std::max(0.0, sourcePixels.width) * std::max(0.0, sourcePixels.height);
    return static_cast<std::uint64_t>(decodeFixedBytes + sourceCount * decodeBytesPerPixel +
                                      double(referencedPixels) * referenceBytesPerPixel +
                                      std::max(0.0, outputPixels) * screenBytesPerPixel);
}

std::uint64_t ConversionMemory::estimate(Size sourcePixels, const uti::UTType& type,
                                         const ImageConverter::Configuration& configuration,
                                         std::uint64_t referencedPixels) {
    const Size output = configuration.outputDimensions(sourcePixels);
    const double sourceCount = std::max(0.0, sourcePixels.width) * std::max(0.0, sourcePixels.height);
    const double outputCount = std::max(0.0, std::ceil(output.width)) * std::max(0.0, std::ceil(output.height));
    return static_cast<std::uint64_t>(fixedBytes + sourceCount * decodeBytesPerPixel +
                                      double(referencedPixels) * referenceBytesPerPixel +
                                      outputCount * encoderBytesPerPixel(type));
}
