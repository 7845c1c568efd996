/*
 * Holds the table of writable formats and answers which of them work on this machine. The first
 * call of availableWritableFormat runs the check of each row and keeps pointers to the rows that
 * pass; later calls only search that list. Both lists are function-local statics, built once even
 * when several threads ask first.
 */
#include "platform/imageio/Formats.h"

#include <algorithm>

namespace imageio::detail {

namespace {

bool always() { return true; }

// libvips must be able to load the format as well as save it, here and in the other checks that
// name two operations.
bool jpegAvailable() { return hasVipsOperation("jpegsave_buffer") && hasVipsOperation("jpegload_buffer"); }
bool pngAvailable() { return hasVipsOperation("pngsave_buffer") && hasVipsOperation("pngload_buffer"); }
bool tiffAvailable() { return hasVipsOperation("tiffsave_buffer") && hasVipsOperation("tiffload_buffer"); }
bool gifAvailable() { return hasVipsOperation("gifsave_buffer") && hasVipsOperation("gifload_buffer"); }
bool jp2Available() { return hasVipsOperation("jp2ksave_buffer") && hasVipsOperation("jp2kload_buffer"); }
bool jxlAvailable() { return hasVipsOperation("jxlsave_buffer") && hasVipsOperation("jxlload_buffer"); }
// No libvips saver is asked for, because encodeHEIC writes through libheif itself; the loader and
// an HEVC decoder are still required.
bool heicAvailable() { return heicEncoderAvailable() && heifDecoderAvailable(false) && hasVipsOperation("heifload_buffer"); }
bool pdfAvailable() { return hasVipsOperation("pdfload_buffer"); }
bool icnsAvailable() { return always(); }
// The round trip that proves ImageMagick writes (magickWorks()) waits for the first
// BMP or ICO: the list of types is asked at every start.
bool magickInstalled() { return hasVipsOperation("magicksave_buffer") && hasVipsOperation("magickload_buffer"); }

} // namespace

// Rows are filled by position, in the field order of WritableFormat. The ICO row, for example,
// keeps alpha, has 8-bit samples and no profile, turns grey into RGB and limits the longer edge to
// 256.
const std::vector<WritableFormat>& writableFormats() {
    //                 identifier            alpha  16-bit profile colourOnly maxEdge
    static const std::vector<WritableFormat> formats = {
        {"public.jpeg", false, false, true, false, 65500, jpegAvailable, encodeJPEG},
        {"public.png", true, true, true, false, 0, pngAvailable, encodePNG},
        {"public.heic", true, false, true, true, 0, heicAvailable, encodeHEIC},
        {"public.tiff", true, true, true, false, 0, tiffAvailable, encodeTIFF},
        {"com.compuserve.gif", true, false, false, false, 65535, gifAvailable, encodeGIF},
        {"public.jpeg-2000", true, true, false, false, 0, jp2Available, encodeJPEG2000},
        {"public.jxl", true, true, true, false, 0, jxlAvailable, encodeJXL},
        {"com.microsoft.bmp", false, false, false, false, 0, magickInstalled, encodeBMP},
        {"com.microsoft.ico", true, false, false, true, 256, magickInstalled, encodeICO},
        {"com.apple.icns", true, false, false, true, 1024, icnsAvailable, encodeICNS},
        {"com.adobe.pdf", true, false, false, true, 32767, pdfAvailable, encodePDF},
    };
    return formats;
}

// Gives nullptr both for an unknown identifier and for a known format whose check failed. The
// result points into the static table, so callers must not free it.
const WritableFormat* availableWritableFormat(std::string_view identifier) {
    // Which formats work does not change while the process runs: ask once.
    static const std::vector<const WritableFormat*> available = [] {
        std::vector<const WritableFormat*> list;
        for (const auto& format : writableFormats())
            if (format.available()) list.push_back(&format);
        return list;
    }();
    for (const WritableFormat* format : available)
        if (identifier == format->identifier) return format;
    return nullptr;
}

} // namespace imageio::detail
