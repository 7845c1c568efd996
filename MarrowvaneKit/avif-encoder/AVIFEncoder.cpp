/*
 * Runs one encode through a fresh AVIFEncoding and turns an empty result with its filled error
 * into a thrown AVIFEncoderError.
 */
#include "MarrowvaneKit/avif-encoder/AVIFEncoder.h"

#include "MarrowvaneKit/avif-encoder/AVIFEncoding.h"

QByteArray AVIFEncoder::encode(const AVIFSourceImage& image, int speed, double quality, int preferredCodec) {
    std::optional<AVIFEncoderError> error;
    std::optional<QByteArray> bytes = AVIFEncoding().encodeImage(image, speed, quality, preferredCodec, error);
    if (!bytes) {
        throw error.value_or(AVIFEncoderError("encoding failed"));
    }
    return *bytes;
}
