#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "MarrowvaneKit/Size.h"
#include "platform/uti/UTType.h"

#include <QByteArray>
#include <QtGlobal>

// An in-memory conversion of one file, for showing sizes before and after and for
// the compare view. Equal when all fields are, the bytes compared one by one.
struct ImageFile::Preview {
    ImageFile imageFile;
    QByteArray data;
    qint64 size = 0;
    Size dimensions; // read back from `data`; (0, 0) when it cannot be read
    uti::UTType type;

    // Converts `imageFile` into `type` with `configuration`, as a real conversion
    // would (the AVIF route included). Throws what the conversion throws.
    Preview(const ImageFile& imageFile, const uti::UTType& type, const ImageConverter::Configuration& configuration);
    Preview(ImageFile imageFile, QByteArray data, qint64 size, Size dimensions, uti::UTType type)
        : imageFile(std::move(imageFile)), data(std::move(data)), size(size), dimensions(dimensions),
          type(std::move(type)) {}

    bool operator==(const Preview&) const = default;
};
