#pragma once

#include <string_view>

// The engine's own failures. Each has a fixed English description.
enum class ImageConverterError {
    bitmapRepresentationFailed,
    cannotCreateImageSource,
    cannotCreateImageDestination,
    cannotCopyPropertiesFromSource,
    cannotFinalizeDestination,
    cannotConvertToWebP,
};

// "Cannot create image source." and so on.
std::string_view localizedDescription(ImageConverterError error);
