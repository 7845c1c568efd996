/*
 * Turns each engine failure into its fixed English sentence, the text with which
 * ImageConverterException begins what().
 */
#include "MarrowvaneKit/ImageConverterError.h"

std::string_view localizedDescription(ImageConverterError error) {
    switch (error) {
    case ImageConverterError::bitmapRepresentationFailed:
        return "Failed to create bitmap representation.";
    case ImageConverterError::cannotCreateImageSource:
        return "Cannot create image source.";
    case ImageConverterError::cannotCreateImageDestination:
        return "Cannot create image destination.";
    case ImageConverterError::cannotCopyPropertiesFromSource:
        return "Cannot copy properties from source.";
    case ImageConverterError::cannotFinalizeDestination:
        return "Cannot finalize destination.";
    case ImageConverterError::cannotConvertToWebP:
        return "Cannot convert to WebP.";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new one is unhandled.
    return {};
}
