/*
 * Converts a file in memory and measures the result by opening the encoded bytes again.
 */
#include "MarrowvaneKit/ImageFilePreview.h"

#include "platform/imageio/ImageSource.h"

namespace {

Size dimensionsOfEncoded(const QByteArray& data) {
    const auto source = imageio::ImageSource::createWithData(data);
    return source ? ImageConverter::pixelDimensions(*source) : Size{0, 0};
}

} // namespace

// Members initialise in declaration order, so `data` must stay declared before `size` and
// `dimensions`, which read it.
ImageFile::Preview::Preview(const ImageFile& imageFile, const uti::UTType& type,
                            const ImageConverter::Configuration& configuration)
    : imageFile(imageFile), data(ImageConverter::convertToData(imageFile.url, type, configuration)),
      size(data.size()), dimensions(dimensionsOfEncoded(data)), type(type) {}
