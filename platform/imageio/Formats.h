#pragma once

// The one table of the formats the image service writes, and the per-format encoders
// behind it. Internal to the image service.

#include "platform/imageio/Metadata.h"
#include "platform/imageio/VipsSupport.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imageio::detail {

struct EncodeInput {
    VipsImage* image = nullptr;             // final pixels: upright, sized, coloured per the traits
    std::optional<double> quality;          // 0...1; none: the encoder's own default
    const SourceMetadata* metadata = nullptr;  // what the output carries (may be empty)
};

struct WritableFormat {
    const char* identifier;
    bool alpha;        // keeps transparency; else the image is flattened onto white
    bool sixteenBit;   // keeps 16-bit samples; else 8 bits
    bool profile;      // embeds the ICC profile; else the pixels are converted to sRGB
    bool colourOnly;   // grey images are written as RGB
    int maxEdge;       // the format's own limit on the longer edge; 0: none
    bool (*available)();  // asked once per process
    std::optional<QByteArray> (*encode)(const EncodeInput& input, std::string& error);
};

// Every format we can write, in the order of writableTypeIdentifiers().
const std::vector<WritableFormat>& writableFormats();
// The format for an identifier when it is available on this machine; nullptr otherwise.
const WritableFormat* availableWritableFormat(std::string_view identifier);

// True when libvips has an operation of this nickname.
bool hasVipsOperation(const char* nickname);

// Per-format encoders (one file each).
std::optional<QByteArray> encodeJPEG(const EncodeInput&, std::string&);
std::optional<QByteArray> encodePNG(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeTIFF(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeGIF(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeJPEG2000(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeJXL(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeBMP(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeICO(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeHEIC(const EncodeInput&, std::string&);
std::optional<QByteArray> encodeICNS(const EncodeInput&, std::string&);
std::optional<QByteArray> encodePDF(const EncodeInput&, std::string&);

bool heicEncoderAvailable();
bool heifDecoderAvailable(bool av1);
// Whether libheif's decode is reached through the barrier that turns its exceptions
// into errors (HeifDecodeBarrier.cpp); referring to it also links the barrier in.
bool heifDecodeBarrierLinked();
bool magickWorks();

// PDF reading: false when the file's last "startxref" offset lies past its end.
// poppler spends minutes on some such files, so they are refused before it sees them.
// `tail` is the end of the file (its last kilobyte is enough), `fileSize` its length.
bool hasReachableCrossReference(const QByteArray& tail, qint64 fileSize);

// ICNS decoding (libicns): the largest icon of the family as 8-bit RGBA.
bool decodeICNS(const QByteArray& data, int& width, int& height, QByteArray& rgba);
bool looksLikeICNS(const QByteArray& head);

// An image with every metadata field removed except the ICC profile (when `keepProfile`),
// so that a libvips saver writes nothing of the source's metadata by itself.
VipsImagePtr withoutMetadata(VipsImage* image, bool keepProfile);

// 8-bit or 16-bit pixels of the whole image, computed; empty with `error` on failure.
QByteArray computePixels(VipsImage* image, std::string& error);

} // namespace imageio::detail
