// Thumbnails of outside bytes, as the grid asks for them (480 x 480 at scale 2), and
// small ones straight from a source made from the bytes.
#include "fuzz/FuzzSupport.h"

#include <QByteArray>

namespace {

void checkBounded(const std::optional<QImage>& image, double maxPixelSize) {
    if (!image)
        return;
    if (image->isNull())
        fuzz::fail("a thumbnail was made without pixels");
    if (std::max(image->width(), image->height()) > maxPixelSize + 1)
        fuzz::fail("a thumbnail is larger than asked for");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::initializeOnce();
    checkBounded(ImageConverter::thumbnail(fuzz::writeInputFile(data, size), Size{480, 480}, 2), 960);

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    if (const auto source = imageio::ImageSource::createWithData(bytes)) {
        imageio::ImageSource::ThumbnailOptions options;
        options.createFromImageAlways = true;
        options.createWithTransform = (size & 1) != 0;
        options.maxPixelSize = 32;
        checkBounded(source->createThumbnailAtIndex(0, options), 32);
    }
    return 0;
}
