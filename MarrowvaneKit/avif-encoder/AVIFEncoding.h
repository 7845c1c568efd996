#pragma once

#include "MarrowvaneKit/avif-encoder/AVIFEncoderError.h"
#include "MarrowvaneKit/avif-encoder/AVIFSourceImage.h"

#include <avif/avif.h>

#include <QByteArray>

#include <functional>
#include <optional>

// One AVIF encode with libavif (8-bit 4:2:0, 6 threads, libavif's colour defaults, the
// product's XMP packet). Made anew for every image; everything it allocates is
// released on every path out of encodeImage.
class AVIFEncoding {
public:
    // The step that finishes the encode and writes the output. Replaceable so that a
    // failure of that step can be provoked on purpose.
    using FinishFunction = std::function<avifResult(avifEncoder*, avifRWData*)>;

    explicit AVIFEncoding(FinishFunction finish = avifEncoderFinish) : finish_(std::move(finish)) {}

    // speed: -1 keeps the encoder's default, anything else is clamped to 0–10.
    // quality: 0 to 1. preferredCodec: 0 "aom", 1 "svt", otherwise libavif chooses.
    // The AVIF bytes, or nothing with `error` set.
    std::optional<QByteArray> encodeImage(const AVIFSourceImage& image, int speed, double quality,
                                          int preferredCodec, std::optional<AVIFEncoderError>& error) const;

private:
    FinishFunction finish_;
};
