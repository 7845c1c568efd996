#include "platform/webp/GifFrameCount.h"

namespace webp {
namespace {

constexpr unsigned char imageSeparator = 0x2C;
constexpr unsigned char extensionIntroducer = 0x21;
constexpr unsigned char trailer = 0x3B;
constexpr qsizetype headerAndScreenDescriptor = 13;
constexpr qsizetype imageDescriptor = 10;

unsigned char byteAt(const QByteArray& data, qsizetype index) { return static_cast<unsigned char>(data[index]); }

// Bytes of a colour table announced by a packed-fields byte; 0 when there is none.
qsizetype colourTableSize(unsigned char packedFields) {
    return (packedFields & 0x80) ? 3 * (qsizetype(1) << ((packedFields & 0x07) + 1)) : 0;
}

// The position after a chain of data sub-blocks starting at `position`; -1 past the end.
qsizetype skipSubBlocks(const QByteArray& data, qsizetype position) {
    while (position < data.size()) {
        const unsigned char length = byteAt(data, position);
        ++position;
        if (length == 0)
            return position;
        position += length;
    }
    return -1;
}

} // namespace

std::optional<int> gifFrameCount(const QByteArray& data) {
    if (data.size() < headerAndScreenDescriptor || !data.startsWith("GIF8"))
        return std::nullopt;
    qsizetype position = headerAndScreenDescriptor + colourTableSize(byteAt(data, 10));
    int frames = 0;
    while (position >= 0 && position < data.size()) {
        const unsigned char block = byteAt(data, position);
        if (block == trailer)
            return frames;
        if (block == imageSeparator) {
            if (position + imageDescriptor >= data.size())
                return frames; // a cut last image: the decoder decides about it
            ++frames;
            position += imageDescriptor + colourTableSize(byteAt(data, position + 9));
            position = skipSubBlocks(data, position + 1); // after the LZW minimum code size
        } else if (block == extensionIntroducer) {
            position = skipSubBlocks(data, position + 2);
        } else {
            return std::nullopt;
        }
    }
    return frames;
}

} // namespace webp
