/*
 * Builds each list once, on its first call, and returns a reference that stays valid while the
 * program runs.
 */
#include "Marrowvane/main-window/ContentView+TypeLists.h"

#include "MarrowvaneKit/ImageConverter.h"

const std::vector<uti::UTType>& ContentViewTypeLists::typesSupportingExif() {
    static const std::vector<uti::UTType> types{uti::UTType::jpeg(), uti::UTType::png(), uti::UTType::heic(),
                                                uti::UTType::tiff()};
    return types;
}

// Unlike the metadata list this one leaves out PNG and adds PDF, WebP and AVIF.
const std::vector<uti::UTType>& ContentViewTypeLists::typesSupportingQuality() {
    static const std::vector<uti::UTType> types{uti::UTType::jpeg(), uti::UTType::heic(), uti::UTType::tiff(),
                                                uti::UTType::pdf(),  uti::UTType::webp(), ImageConverter::avifType()};
    return types;
}
