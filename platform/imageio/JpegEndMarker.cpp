#include "platform/imageio/JpegEndMarker.h"

#include <csetjmp>
#include <cstdio>
#include <initializer_list>

#include <jpeglib.h>
#include <jerror.h>

namespace imageio::detail {
namespace {

constexpr unsigned char markerPrefix = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char baselineFrame = 0xC0;
constexpr unsigned char extendedSequentialFrame = 0xC1;
constexpr unsigned char progressiveFrame = 0xC2;
constexpr unsigned char arithmeticProgressiveFrame = 0xCA;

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

bool endsWithEndMarker(const QByteArray& data) {
    return data.size() >= 2 && byteAt(data, data.size() - 2) == markerPrefix &&
           byteAt(data, data.size() - 1) == endOfImage;
}

// What libjpeg met decoding some data.
struct Decoding {
    bool failed = false;          // libjpeg gave up (its error_exit)
    int firstWarning = -1;        // the message code of the first warning, if any
    std::string message;          // the text of the failure, else of the first warning
    bool everyCoefficient = true; // progressive: the scans reached the last bit of all
};

bool isDamageWarning(int code) {
    for (int damage : {JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE, JWRN_MUST_RESYNC})
        if (code == damage)
            return true;
    return false;
}

// Whether every coefficient of every component has been read to its last bit; libjpeg
// keeps, per component and coefficient, the bit the scans so far reached (-1: none).
bool scansCoverEveryCoefficient(const jpeg_decompress_struct& decoder) {
    if (!decoder.progressive_mode || !decoder.coef_bits)
        return true;
    for (int component = 0; component < decoder.num_components; ++component)
        for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient)
            if (decoder.coef_bits[component][coefficient] != 0)
                return false;
    return true;
}

bool anyWarning(int) { return true; }

// The text libjpeg gives for one of its message codes.
std::string libjpegMessage(int code) {
    jpeg_error_mgr manager;
    jpeg_common_struct common{};
    common.err = jpeg_std_error(&manager);
    manager.msg_code = code;
    char text[JMSG_LENGTH_MAX] = {};
    (*manager.format_message)(&common, text);
    return text;
}

// Decodes `data` with libjpeg up to its end, a failure or the first warning that
// `counts`. The rows are decoded at an eighth of their size: the entropy-coded data,
// where damage shows, is read whole all the same.
Decoding decode(const QByteArray& data, bool (*counts)(int code)) {
    struct ErrorManager {
        jpeg_error_mgr manager;
        std::jmp_buf failed;
        bool (*counts)(int);
        int firstWarning = -1;
        char message[JMSG_LENGTH_MAX] = {};
    } errors;
    errors.counts = counts;
    jpeg_decompress_struct decoder;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        auto* manager = reinterpret_cast<ErrorManager*>(common->err);
        // A failure that follows a counted warning is its consequence (a table read
        // past the end of the data); the warning names the fault.
        if (manager->firstWarning < 0)
            (*common->err->format_message)(common, manager->message);
        std::longjmp(manager->failed, 1);
    };
    errors.manager.emit_message = [](j_common_ptr common, int level) {
        auto* manager = reinterpret_cast<ErrorManager*>(common->err);
        if (level >= 0 || manager->firstWarning >= 0 || !manager->counts(common->err->msg_code))
            return;
        manager->firstWarning = common->err->msg_code;
        (*common->err->format_message)(common, manager->message);
    };
    // Nothing with a destructor lives between setjmp and the jumps to it.
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&decoder);
        Decoding failure;
        failure.failed = true;
        failure.message = errors.message;
        return failure;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = 8;
    decoder.dct_method = JDCT_IFAST;
    decoder.do_fancy_upsampling = FALSE;
    // A progressive JPEG's scans are all read here, before its first row.
    jpeg_start_decompress(&decoder);
    const bool everyCoefficient = scansCoverEveryCoefficient(decoder);
    // From libjpeg's own pool, released with the decoder on every path.
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                  decoder.output_width * JDIMENSION(decoder.output_components), 1);
    while (decoder.output_scanline < decoder.output_height && errors.firstWarning < 0)
        jpeg_read_scanlines(&decoder, row, 1);
    jpeg_destroy_decompress(&decoder);
    Decoding decoding;
    decoding.firstWarning = errors.firstWarning;
    decoding.message = errors.message;
    decoding.everyCoefficient = everyCoefficient;
    return decoding;
}

} // namespace

std::optional<JPEGWithoutEndMarker> examineJPEGWithoutEndMarker(const QByteArray& data) {
    if (data.size() < 4 || byteAt(data, 0) != markerPrefix || byteAt(data, 1) != startOfImage || endsWithEndMarker(data))
        return std::nullopt;
    const unsigned char frame = frameMarker(data);
    if (frame != baselineFrame && frame != extendedSequentialFrame && frame != progressiveFrame &&
        frame != arithmeticProgressiveFrame)
        return std::nullopt;
    QByteArray restored = data;
    restored.append(char(markerPrefix));
    restored.append(char(endOfImage));
    const Decoding decoding = decode(restored, anyWarning);
    JPEGWithoutEndMarker result;
    if (!decoding.failed && decoding.firstWarning < 0 && decoding.everyCoefficient) {
        result.restored = std::move(restored);
        return result;
    }
    // Named from the data as it stands: what went wrong with the marker appended may be
    // the marker's doing (read as part of a table that the cut left unfinished).
    result.damage = jpegDecodingFault(data).value_or(libjpegMessage(JWRN_JPEG_EOF));
    return result;
}

std::optional<std::string> jpegDecodingFault(const QByteArray& data) {
    const Decoding decoding = decode(data, isDamageWarning);
    if (decoding.failed || decoding.firstWarning >= 0)
        return decoding.message;
    return std::nullopt;
}

} // namespace imageio::detail
