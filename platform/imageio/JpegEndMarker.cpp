#include "platform/imageio/JpegEndMarker.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace imageio::detail {
namespace {

constexpr unsigned char markerPrefix = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char baselineFrame = 0xC0;
constexpr unsigned char extendedSequentialFrame = 0xC1;

unsigned char byteAt(const QByteArray& data, qsizetype index) { return static_cast<unsigned char>(data[index]); }

bool isFrameMarker(unsigned char marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool hasNoLength(unsigned char marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// The frame marker of the first frame header before the first scan; 0 when the
// segments before the scan cannot be walked.
unsigned char frameMarker(const QByteArray& data) {
    qsizetype position = 2;
    while (position + 1 < data.size()) {
        if (byteAt(data, position) != markerPrefix)
            return 0;
        while (position + 1 < data.size() && byteAt(data, position + 1) == markerPrefix)
            ++position; // fill bytes
        if (position + 1 >= data.size())
            return 0;
        const unsigned char marker = byteAt(data, position + 1);
        if (isFrameMarker(marker))
            return marker;
        if (marker == startOfScan)
            return 0;
        if (hasNoLength(marker)) {
            position += 2;
            continue;
        }
        if (position + 3 >= data.size())
            return 0;
        const qsizetype length = (qsizetype(byteAt(data, position + 2)) << 8) | byteAt(data, position + 3);
        if (length < 2)
            return 0;
        position += 2 + length;
    }
    return 0;
}

} // namespace

bool isSequentialJPEGWithoutEndMarker(const QByteArray& data) {
    if (data.size() < 4 || byteAt(data, 0) != markerPrefix || byteAt(data, 1) != startOfImage)
        return false;
    if (byteAt(data, data.size() - 2) == markerPrefix && byteAt(data, data.size() - 1) == endOfImage)
        return false;
    const unsigned char frame = frameMarker(data);
    return frame == baselineFrame || frame == extendedSequentialFrame;
}

namespace {

// Decodes every row; true when libjpeg neither failed nor warned (a scan that runs
// into the end marker early warns "premature end of data segment").
bool decodesEveryRowWithoutWarning(const QByteArray& data) {
    struct ErrorManager {
        jpeg_error_mgr manager;
        std::jmp_buf failed;
        long warnings = 0;
    } errors;
    jpeg_decompress_struct decoder;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<ErrorManager*>(common->err)->failed, 1);
    };
    errors.manager.emit_message = [](j_common_ptr common, int level) {
        if (level < 0)
            ++reinterpret_cast<ErrorManager*>(common->err)->warnings;
    };
    // Nothing with a destructor lives between setjmp and the jumps to it.
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&decoder);
    // From libjpeg's own pool, released with the decoder on every path.
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                  decoder.output_width * JDIMENSION(decoder.output_components), 1);
    while (decoder.output_scanline < decoder.output_height && errors.warnings == 0)
        jpeg_read_scanlines(&decoder, row, 1);
    if (errors.warnings == 0)
        jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return errors.warnings == 0;
}

} // namespace

std::optional<QByteArray> sequentialJPEGWithEndMarkerRestored(const QByteArray& data) {
    if (!isSequentialJPEGWithoutEndMarker(data))
        return std::nullopt;
    QByteArray restored = data;
    restored.append(char(markerPrefix));
    restored.append(char(endOfImage));
    if (!decodesEveryRowWithoutWarning(restored))
        return std::nullopt;
    return restored;
}

} // namespace imageio::detail
