#pragma once

// Metadata that travels with an image (EXIF, XMP, IPTC), read and edited entry by
// entry with exiv2. Internal to the image service.

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <filesystem>
#include <memory>
#include <string>

namespace imageio::detail {

// What a source carries, decoded once when the source opens.
struct SourceMetadata {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

// Sets up exiv2 once (XMP toolkit with a lock, quiet log).
void initializeMetadata();

// Reads the metadata of a file or bytes with exiv2 where it knows the container;
// otherwise from the raw EXIF / XMP blobs the decoder found (may be empty).
std::shared_ptr<const SourceMetadata> readSourceMetadata(const std::filesystem::path* path, const QByteArray* data,
                                                         const QByteArray& exifBlob, const QByteArray& xmpBlob);

// Adds the metadata groups ({Exif}, {GPS}, {TIFF}, {IPTC}, the maker-note dictionaries,
// MakerNote and the TIFF resolution entries) to `properties`.
void addMetadataProperties(const SourceMetadata& metadata, Properties& properties);

// The metadata an output gets: the source's, with the option entries applied (a
// group mapped to null removed, a changed group rewritten entry by entry), the
// orientation set to 1 and the pixel dimensions brought up to date.
SourceMetadata outputMetadata(const SourceMetadata& source, const Properties& sourceProperties,
                              const Properties& options, int outputWidth, int outputHeight);

bool isEmpty(const SourceMetadata& metadata);

// The EXIF block as TIFF-structured bytes (no "Exif\0\0" prefix); empty when none.
QByteArray encodeExif(const Exiv2::ExifData& exif);
// The XMP packet; empty when none.
QByteArray encodeXmp(const Exiv2::XmpData& xmp);

// Replaces all EXIF, XMP and IPTC of an encoded JPEG, PNG, TIFF or JPEG 2000 with
// `metadata` (nothing else in the file changes; the ICC profile stays).
// False, with `error` set, when exiv2 cannot rewrite it.
bool replaceMetadata(QByteArray& encoded, const SourceMetadata& metadata, std::string& error);

} // namespace imageio::detail
