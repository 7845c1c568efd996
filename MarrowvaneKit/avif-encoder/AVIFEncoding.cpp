/*
 * Encodes one still image to AVIF with libavif. encodeImage takes straight-alpha RGBA pixels from
 * the source image, copies them into a libavif RGB image, converts that to YUV, attaches the XMP
 * packet, sets up an encoder, adds the frame and finishes. The first failure fills `error` through
 * fail() and returns nothing. Small owner types hold the libavif objects, so an early return
 * releases whatever has been made by then.
 */
#include "MarrowvaneKit/avif-encoder/AVIFEncoding.h"

#include "MarrowvaneKit/avif-encoder/AVIFQualityMapping.h"
#include "MarrowvaneKit/avif-encoder/AVIFXMPPacket.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int encoderThreadCount = 6;

struct ImageDestroy {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct EncoderDestroy {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

// The RGB image lives on the stack; this frees its pixels however the call ends.
class RGBImage {
public:
    explicit RGBImage(const avifImage* image) {
        // Takes the size from `image` and resets the other fields, so the settings below must
        // follow it. They match the buffer from rgbaPixels: four 8-bit channels, alpha not
        // premultiplied.
        avifRGBImageSetDefaults(&rgb_, image);
        rgb_.format = AVIF_RGB_FORMAT_RGBA;
        rgb_.depth = 8;
        rgb_.alphaPremultiplied = AVIF_FALSE;
    }
    ~RGBImage() { avifRGBImageFreePixels(&rgb_); }
    RGBImage(const RGBImage&) = delete;
    RGBImage& operator=(const RGBImage&) = delete;

    // libavif 0.11 reports no result here; missing pixels mean the allocation failed.
    avifResult allocatePixels() {
        avifRGBImageAllocatePixels(&rgb_);
        return rgb_.pixels ? AVIF_RESULT_OK : AVIF_RESULT_OUT_OF_MEMORY;
    }
    avifRGBImage* get() { return &rgb_; }

private:
    avifRGBImage rgb_{};
};

class OutputData {
public:
    ~OutputData() { avifRWDataFree(&data_); }
    avifRWData* get() { return &data_; }
    QByteArray bytes() const {
        // Copies the bytes, as the destructor frees libavif's buffer when encodeImage returns.
        return QByteArray(reinterpret_cast<const char*>(data_.data), static_cast<qsizetype>(data_.size));
    }

private:
    avifRWData data_ = AVIF_DATA_EMPTY;
};

// A name this build of libavif doesn't have also ends in the automatic choice, so an absent codec
// is not an error here.
avifCodecChoice codecChoice(int preferredCodec) {
    switch (preferredCodec) {
    case 0:
        return avifCodecChoiceFromName("aom");
    case 1:
        return avifCodecChoiceFromName("svt");
    default:
        return AVIF_CODEC_CHOICE_AUTO;
    }
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would share one buffer between
    // threads encoding at once.
    localtime_r(&now, &local);
    return local;
}

// libavif 0.11 reports no result here; the packet is copied, so a missing copy means
// the allocation failed.
avifResult attachXMP(avifImage* image) {
    const QByteArray packet = avifXMPPacket(localTimeNow());
    avifImageSetMetadataXMP(image, reinterpret_cast<const uint8_t*>(packet.constData()),
                            static_cast<size_t>(packet.size()));
    return image->xmp.size == static_cast<size_t>(packet.size()) ? AVIF_RESULT_OK : AVIF_RESULT_OUT_OF_MEMORY;
}

void configure(avifEncoder* encoder, int speed, double quality, avifCodecChoice codec) {
    encoder->maxThreads = encoderThreadCount;
    // 0.75 becomes quality 75 and quantizer (25 × 63 + 50) / 100 = 16. Equal minimum and maximum
    // pin the encoder to that value, for alpha as for colour.
    const int quantizer = AVIFQualityMapping::quantizerForQuality(AVIFQualityMapping::qualityForFraction(quality));
    encoder->minQuantizer = quantizer;
    encoder->maxQuantizer = quantizer;
    encoder->minQuantizerAlpha = quantizer;
    encoder->maxQuantizerAlpha = quantizer;
    encoder->codecChoice = codec;
    // Checked before the clamp, which would turn -1 into 0, the slowest speed; 12 becomes 10.
    if (speed != AVIF_SPEED_DEFAULT) {
        encoder->speed = std::clamp(speed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
    }
}

std::optional<QByteArray> fail(std::optional<AVIFEncoderError>& error, const std::string& message) {
    error.emplace(message);
    return std::nullopt;
}

std::optional<QByteArray> fail(std::optional<AVIFEncoderError>& error, const std::string& message,
                               avifResult result) {
    return fail(error, message + avifResultToString(result));
}

} // namespace

std::optional<QByteArray> AVIFEncoding::encodeImage(const AVIFSourceImage& image, int speed, double quality,
                                                    int preferredCodec,
                                                    std::optional<AVIFEncoderError>& error) const {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels = image.rgbaPixels(width, height);
    if (!pixels) {
        return fail(error, "Fetching image pixels has failed");
    }

    const std::unique_ptr<avifImage, ImageDestroy> avif(
        avifImageCreate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, AVIF_PIXEL_FORMAT_YUV420));
    if (!avif) {
        return fail(error, "Memory allocation for image has failed");
    }
    const avifCodecChoice codec = codecChoice(preferredCodec);

    RGBImage rgb(avif.get());
    if (const avifResult result = rgb.allocatePixels(); result != AVIF_RESULT_OK) {
        return fail(error, "AVIF initialization failed: ", result);
    }
    // One copy is enough because neither side pads its rows: both use width × 4 bytes. The cast
    // makes the product a size_t rather than a 32-bit number.
    std::memcpy(rgb.get()->pixels, pixels.get(), static_cast<std::size_t>(rgb.get()->rowBytes) * rgb.get()->height);
    // Freed here so that the source copy isn't held through the conversion and the encode.
    pixels.reset();

    if (const avifResult result = avifImageRGBToYUV(avif.get(), rgb.get()); result != AVIF_RESULT_OK) {
        return fail(error, "convert to YUV failed with result: ", result);
    }
    // The packet has to be on the image before avifEncoderAddImage, which takes the metadata over
    // along with the pixels.
    if (const avifResult result = attachXMP(avif.get()); result != AVIF_RESULT_OK) {
        return fail(error, "Add EXIF failed with result: ", result);
    }

    const std::unique_ptr<avifEncoder, EncoderDestroy> encoder(avifEncoderCreate());
    if (!encoder) {
        return fail(error, "Memory allocation for encoder has failed");
    }
    configure(encoder.get(), speed, quality, codec);

    // One frame with a duration of 1, flagged as a single image; it must be added before finish_
    // can write the output.
    if (const avifResult result = avifEncoderAddImage(encoder.get(), avif.get(), 1, AVIF_ADD_IMAGE_FLAG_SINGLE);
        result != AVIF_RESULT_OK) {
        return fail(error, "add image failed with result: ", result);
    }
    OutputData output;
    if (const avifResult result = finish_(encoder.get(), output.get()); result != AVIF_RESULT_OK) {
        return fail(error, "encoding failed with result: ", result);
    }
    return output.bytes();
}
