#include "MarrowvaneKit/ImageConverter.h"

#include "MarrowvaneKit/avif-encoder/AVIFEncoder.h"
#include "MarrowvaneKit/avif-encoder/AVIFSourceImage.h"
#include "platform/imageio/ImageIO.h"
#include "platform/webp/WebPCoder.h"

#include <algorithm>
#include <string>

namespace {

// AVIF encoder settings of the engine: the encoder's own speed, libaom.
constexpr int avifDefaultSpeed = -1;
constexpr int avifCodecAOM = 0;
constexpr double avifQualityWhenNoneGiven = 1.0;

// Asked anew for each conversion: what the service writes decides the route.
bool imageServiceWrites(const uti::UTType& type) {
    const std::vector<std::string> identifiers = imageio::writableTypeIdentifiers();
    return std::any_of(identifiers.begin(), identifiers.end(), [&](const std::string& identifier) {
        const std::optional<uti::UTType> writable = uti::UTType::fromIdentifier(identifier);
        return writable && *writable == type;
    });
}

} // namespace

std::optional<QByteArray> ImageConverter::encodedBytesFromOwnEncoders(const std::filesystem::path& source,
                                                                      const uti::UTType& type,
                                                                      const Configuration& configuration) {
    if (type == uti::UTType::webp() && !imageServiceWrites(type)) {
        return encodeWebP(source, configuration.resizeMode, configuration.maxPixelSize.type, configuration.quality);
    }
    if (type == avifType() && !imageServiceWrites(type)) {
        return encodeAVIF(source, configuration);
    }
    return std::nullopt;
}

QByteArray ImageConverter::encodeWebP(const std::filesystem::path& source, ResizeMode mode,
                                      const PixelSize::SizeType& sizeType, std::optional<double> quality) {
    // The coder reads the file itself, with any libvips loader. A file the image
    // service refuses (a type it does not read, or one it keeps from a library that
    // hangs or exhausts memory on it) never reaches the coder, nor one whose declared
    // size the service would refuse to decode.
    const std::shared_ptr<imageio::ImageSource> opened = imageio::ImageSource::createWithURL(source);
    if (!opened) {
        throw ImageConverterException(ImageConverterError::cannotConvertToWebP);
    }
    if (const std::optional<std::string> refusal = opened->decodingRefusal()) {
        throw ImageConverterException(ImageConverterError::cannotConvertToWebP, *refusal);
    }
    webp::Options options;
    options.compressionQuality = quality;
    if (const std::optional<double> limit = sizeType.maxPixelSize(mode, pixelDimensions(*opened))) {
        options.maxPixelSize = QSizeF(*limit, *limit);
    }
    std::string failure;
    std::optional<QByteArray> bytes = webp::WebPCoder::shared().encode(webp::Image(source), options, &failure);
    if (!bytes) {
        throw ImageConverterException(ImageConverterError::cannotConvertToWebP, failure);
    }
    return std::move(*bytes);
}

QByteArray ImageConverter::encodeAVIF(const std::filesystem::path& source, const Configuration& configuration) {
    const QByteArray png = convertToData(source, uti::UTType::png(), configuration);
    const std::optional<AVIFSourceImage> image = AVIFSourceImage::withData(png);
    if (!image) {
        throw ImageConverterException(ImageConverterError::cannotCreateImageSource);
    }
    return AVIFEncoder::encode(*image, avifDefaultSpeed, configuration.quality.value_or(avifQualityWhenNoneGiven),
                               avifCodecAOM);
}
