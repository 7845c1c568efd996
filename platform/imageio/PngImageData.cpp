/*
 * Finds out whether a PNG was cut off inside its image data, without decoding any pixels. It walks
 * the chunks and gathers the IDAT contents, stopping with no finding at IEND; only when IEND is
 * never reached is the gathered zlib stream inflated to see whether it ends properly.
 */
#include "platform/imageio/PngImageData.h"

#include <zlib.h>

#include <cstdint>

namespace imageio::detail {
namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// The explicit length is needed because the literal begins with zero bytes.
const QByteArray endChunk("\0\0\0\0IEND\xae\x42\x60\x82", 12);
constexpr qsizetype chunkHeaderBytes = 8; // length and type
constexpr qsizetype crcBytes = 4;

std::uint32_t bigEndian32(const QByteArray& data, qsizetype at) {
    const auto byte = [&](qsizetype i) { return std::uint32_t(static_cast<unsigned char>(data[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The compressed image data (the IDAT chunks' contents, of the part that is there),
// or nothing when the chunks reach IEND.
std::optional<QByteArray> imageDataOfUnendedPNG(const QByteArray& data) {
    QByteArray compressed;
    qsizetype at = pngSignature.size();
    while (at + chunkHeaderBytes <= data.size()) {
        const qsizetype length = qsizetype(bigEndian32(data, at));
        const QByteArray type = data.mid(at + 4, 4);
        if (type == "IEND") return std::nullopt;
        const qsizetype contents = at + chunkHeaderBytes;
        // mid() clips to the bytes present, so a cut chunk still contributes what it has.
        if (type == "IDAT") compressed.append(data.mid(contents, length));
        // Checked before advancing, since a declared length may reach past the data.
        if (length > data.size() - contents) break;
        at = contents + length + crcBytes;
    }
    return compressed;
}

// Whether the zlib stream in `compressed` runs to its end.
bool streamIsComplete(const QByteArray& compressed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    Bytef scratch[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        // The output is thrown away; only the status counts. When input runs out, or there was
        // none, inflate returns an error instead of Z_OK, which ends the loop.
        status = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

std::optional<std::string> truncatedPNGImageData(const QByteArray& data) {
    if (!data.startsWith(pngSignature)) return std::nullopt;
    const auto compressed = imageDataOfUnendedPNG(data);
    if (!compressed || streamIsComplete(*compressed)) return std::nullopt;
    return "Premature end of PNG image data";
}

bool endsWithPNGEndChunk(const QByteArray& tail) { return tail.endsWith(endChunk); }

} // namespace imageio::detail
