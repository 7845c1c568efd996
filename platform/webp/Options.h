#pragma once

#include <QSizeF>

#include <optional>

namespace webp {

// What a caller may ask of one encode; anything left out keeps libwebp's default.
struct Options {
    // Lossy compression quality from 0 to 1 (libwebp's 0 to 100).
    std::optional<double> compressionQuality;
    // The image is scaled down, proportions kept, to fit within this size; never enlarged.
    std::optional<QSizeF> maxPixelSize;
};

} // namespace webp
