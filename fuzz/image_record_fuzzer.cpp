// Reading the record of an image from outside bytes: the type, the number of images,
// their properties and the pixel size, from a source made from the bytes and from a
// file holding them (ImageFile, which never fails).
#include "fuzz/FuzzSupport.h"

#include "MarrowvaneKit/ImageFile.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::initializeOnce();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    std::optional<Size> fromData;
    if (const auto source = imageio::ImageSource::createWithData(bytes)) {
        if (source->count() == 0)
            fuzz::fail("an opened source holds no image");
        for (std::size_t index = 0; index < std::min<std::size_t>(source->count(), 4); ++index)
            (void)source->copyPropertiesAtIndex(index);
        (void)source->copyPropertiesAtIndex(source->count());
        fromData = ImageConverter::pixelDimensions(*source);
    }

    const ImageFile file(fuzz::writeInputFile(data, size));
    if (file.fileSize != static_cast<qint64>(size))
        fuzz::fail("the record's file size is not the file's");
    // Some loaders read files only (PPM, ImageMagick's), so bytes the file opens may not
    // open from memory; what both open must agree.
    if (fromData && (file.dimensions.width != fromData->width || file.dimensions.height != fromData->height))
        fuzz::fail("the same bytes give another pixel size from a file than from memory");
    return 0;
}
