/*
 * Fills an ImageFile from a path and hashes it; an unknown file size or a null image source leaves
 * zeros.
 */
#include "MarrowvaneKit/ImageFile.h"

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/imageio/ImageSource.h"

#include <algorithm>
#include <system_error>

namespace {

qint64 fileSizeOf(const std::filesystem::path& url) {
    // With the error_code overload, a missing file gives 0 here instead of an exception.
    std::error_code error;
    const auto size = std::filesystem::file_size(url, error);
    return error ? 0 : static_cast<qint64>(size);
}


void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Adding +0.0 turns -0.0 into +0.0, so numerically equal values hash alike.
std::size_t hashOfNumber(double value) { return std::hash<double>{}(value + 0.0); }

} // namespace

ImageFile::ImageFile(const std::filesystem::path& url) : url(url), fileSize(fileSizeOf(url)) {
    if (const auto source = imageio::ImageSource::createWithURL(url)) {
        dimensions = ImageConverter::pixelDimensions(*source);
        const std::uint64_t own = std::uint64_t(std::max(0.0, dimensions.width)) *
                                  std::uint64_t(std::max(0.0, dimensions.height));
        // The min keeps the unsigned subtraction from wrapping: own 100 and decoded 80 give 80 -
        // 80 = 0; 100 and 150 give 50.
        referencedPixels = source->decodedPixelCount() - std::min(own, source->decodedPixelCount());
    }
}

// Must hash no field that operator== ignores, so referencedPixels stays out.
std::size_t std::hash<ImageFile>::operator()(const ImageFile& file) const noexcept {
    std::size_t seed = std::filesystem::hash_value(file.url);
    combine(seed, std::hash<qint64>{}(file.fileSize));
    combine(seed, hashOfNumber(file.dimensions.width));
    combine(seed, hashOfNumber(file.dimensions.height));
    return seed;
}
