#pragma once

#include "MarrowvaneKit/avif-encoder/AVIFEncoderError.h"
#include "MarrowvaneKit/avif-encoder/AVIFSourceImage.h"

#include <QByteArray>

// The engine's entry to the AVIF bridge.
class AVIFEncoder {
public:
    AVIFEncoder() = delete;

    // The AVIF bytes of `image` (see AVIFEncoding::encodeImage for the arguments).
    // Throws AVIFEncoderError.
    static QByteArray encode(const AVIFSourceImage& image, int speed, double quality, int preferredCodec);
};
