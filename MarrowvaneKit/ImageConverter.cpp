#include "MarrowvaneKit/ImageConverter.h"

#include "platform/foundation/AtomicFileWriter.h"

#include <QMetaType>

#include <algorithm>
#include <type_traits>
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>

namespace {

std::vector<uti::UTType> typesFromIdentifiers(const std::vector<std::string>& identifiers) {
    std::vector<uti::UTType> types;
    types.reserve(identifiers.size());
    for (const auto& identifier : identifiers) {
        if (auto type = uti::UTType::fromIdentifier(identifier))
            types.push_back(*type);
    }
    return types;
}

// The writable lists name each type once: the engine's own WebP and AVIF routes add
// their types only where the image service does not list them already.
template <class Value> void appendOnce(std::vector<Value>& list, std::type_identity_t<Value> value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(std::move(value));
}

bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberValue(const QVariant& value) {
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

// A whole number: an integer type, or a floating-point value without a fraction.
std::optional<qint64> integerValue(const QVariant& value) {
    const auto number = numberValue(value);
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number)
        return std::nullopt;
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return static_cast<qint64>(*number);
    return value.toLongLong();
}

// The properties give the stored size, but the image service writes every image
// upright, its orientation applied. Sizes are therefore read as the image is shown:
// orientations 5 to 8 turn it a quarter, so that "Max Width" limits the width the user
// sees and the predicted size matches the output.
Size asShown(Size stored, const imageio::Properties& properties) {
    const auto orientation = integerValue(properties.value(imageio::kImagePropertyOrientation));
    const bool turnedAQuarter = orientation && *orientation >= 5 && *orientation <= 8;
    return turnedAQuarter ? Size{stored.height, stored.width} : stored;
}

Size pixelDimensionsFromProperties(const std::optional<imageio::Properties>& properties) {
    if (!properties)
        return {0, 0};
    const auto width = integerValue(properties->value(imageio::kImagePropertyPixelWidth));
    const auto height = integerValue(properties->value(imageio::kImagePropertyPixelHeight));
    if (!width || !height)
        return {0, 0};
    return asShown({double(*width), double(*height)}, *properties);
}

// The size as the options read it: doubles, (0, 0) when either is missing.
Size pixelSizeForOptions(const imageio::Properties& properties) {
    const auto width = numberValue(properties.value(imageio::kImagePropertyPixelWidth));
    const auto height = numberValue(properties.value(imageio::kImagePropertyPixelHeight));
    if (!width || !height)
        return {0, 0};
    return asShown({*width, *height}, properties);
}

[[noreturn]] void fail(ImageConverterError error, const std::string& cause = {}) {
    throw ImageConverterException(error, cause);
}

// Image 0 of `source` into `destination`, through the image service. The caller makes
// the destination before this opens the source: an unwritable type is reported even
// when the source is missing too.
void convertThroughImageService(const std::unique_ptr<imageio::ImageDestination>& destination,
                                const std::filesystem::path& source,
                                const ImageConverter::Configuration& configuration) {
    if (!destination)
        fail(ImageConverterError::cannotCreateImageDestination);
    const auto imageSource = imageio::ImageSource::createWithURL(source);
    if (!imageSource)
        fail(ImageConverterError::cannotCreateImageSource);
    const auto options = ImageConverter::destinationOptions(*imageSource, configuration.resizeMode,
                                                            configuration.maxPixelSize.type, configuration.quality,
                                                            configuration.shouldIncludeExifData);
    destination->addImageFromSource(*imageSource, 0, options);
    if (!destination->finalize())
        fail(ImageConverterError::cannotFinalizeDestination, destination->errorDescription());
}

} // namespace

const uti::UTType& ImageConverter::avifType() {
    static std::once_flag once;
    static std::optional<uti::UTType> type;
    std::call_once(once, [] {
        type = uti::UTType::fromMIMEType("image/avif", uti::UTType::data());
        if (!type)
            qFatal("the type table has no type for image/avif");
    });
    return *type;
}

std::vector<std::string> ImageConverter::readableTypeIdentifiers() { return imageio::readableTypeIdentifiers(); }

std::vector<uti::UTType> ImageConverter::supportedInputTypes() {
    return typesFromIdentifiers(readableTypeIdentifiers());
}

std::vector<std::string> ImageConverter::writableTypeIdentifiers() {
    std::vector<std::string> identifiers;
    for (std::string identifier : imageio::writableTypeIdentifiers())
        appendOnce(identifiers, std::move(identifier));
    appendOnce(identifiers, "org.webmproject.webp");
    appendOnce(identifiers, "org.aomedia.avif");
    return identifiers;
}

std::vector<uti::UTType> ImageConverter::supportedOutputTypes() {
    std::vector<uti::UTType> types;
    for (uti::UTType type : typesFromIdentifiers(writableTypeIdentifiers()))
        appendOnce(types, std::move(type));
    appendOnce(types, avifType());
    return types;
}

bool ImageConverter::isSupportedInput(const std::filesystem::path& url) {
    return isSupportedInput(url, supportedInputTypes());
}

bool ImageConverter::isSupportedInput(const std::filesystem::path& url,
                                      const std::vector<uti::UTType>& supportedInputTypes) {
    const auto identifier = uti::UTType::typeIdentifierOfFile(url);
    if (!identifier)
        return false;
    const auto type = uti::UTType::fromIdentifier(*identifier);
    if (!type)
        return false;
    return std::find(supportedInputTypes.begin(), supportedInputTypes.end(), *type) != supportedInputTypes.end();
}

void ImageConverter::convert(const std::filesystem::path& source, const std::filesystem::path& destination,
                             const uti::UTType& type, const Configuration& configuration) {
    // Every route encodes into memory and the bytes are written once through a temporary
    // file, so the file at `destination` (possibly `source` itself) is replaced only when
    // complete, and a failed write (a full disk, a read-only folder) reports the system's reason.
    const QByteArray bytes = convertToData(source, type, configuration);
    foundation::writeFileAtomically(destination, bytes.constData(), std::size_t(bytes.size()));
}

QByteArray ImageConverter::convertToData(const std::filesystem::path& source, const uti::UTType& type,
                                         const Configuration& configuration) {
    if (auto bytes = encodedBytesFromOwnEncoders(source, type, configuration))
        return std::move(*bytes);
    QByteArray buffer;
    convertThroughImageService(imageio::ImageDestination::createWithData(&buffer, type.identifier(), 1), source,
                               configuration);
    return buffer;
}

std::filesystem::path ImageConverter::convertIntoDirectory(const std::filesystem::path& source,
                                                           const std::filesystem::path& directory,
                                                           const uti::UTType& type,
                                                           const Configuration& configuration) {
    const std::string extension = type.preferredFilenameExtension();
    auto name = source.filename().stem();
    if (!extension.empty())
        name += "." + extension;
    const auto output = directory / name;
    try {
        convert(source, output, type, configuration);
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
    }
    return output;
}

std::optional<QImage> ImageConverter::thumbnail(const std::filesystem::path& url, Size size, double scale,
                                               std::string* failure) {
    try {
        const auto source = imageio::ImageSource::createWithURL(url);
        if (!source) {
            if (failure)
                *failure = ImageConverterException(ImageConverterError::cannotCreateImageSource).what();
            return std::nullopt;
        }
        imageio::ImageSource::ThumbnailOptions options;
        options.createFromImageAlways = true;
        options.shouldCacheImmediately = true;
        options.createWithTransform = true;
        options.maxPixelSize = std::max(size.width, size.height) * scale;
        return source->createThumbnailAtIndex(0, options, failure);
    } catch (const std::bad_alloc&) {
        // Pixels that could not be allocated: no thumbnail, as for any other failure.
        if (failure)
            *failure = "not enough memory to decode the image";
        return std::nullopt;
    }
}

Size ImageConverter::pixelDimensions(const imageio::ImageSource& source) {
    // Size and orientation come from the header; the metadata is not read for them.
    return pixelDimensionsFromProperties(source.copyHeaderPropertiesAtIndex(0));
}

Size ImageConverter::sourcePixelSize(const std::filesystem::path& url) {
    const auto source = imageio::ImageSource::createWithURL(url);
    return source ? pixelDimensions(*source) : Size{0, 0};
}

const std::vector<QString>& ImageConverter::strippedMetadataKeys() {
    static const std::vector<QString> keys = {
        imageio::kImagePropertyGPSDictionary,          imageio::kImagePropertyMakerAppleDictionary,
        imageio::kImagePropertyMakerCanonDictionary,   imageio::kImagePropertyMakerFujiDictionary,
        imageio::kImagePropertyMakerMinoltaDictionary, imageio::kImagePropertyMakerNikonDictionary,
        imageio::kImagePropertyMakerOlympusDictionary, imageio::kImagePropertyMakerPentaxDictionary,
        imageio::kImagePropertyExifMakerNote,          imageio::kImagePropertyTIFFDictionary,
        imageio::kImagePropertyTIFFResolutionUnit,     imageio::kImagePropertyTIFFXResolution,
        imageio::kImagePropertyTIFFYResolution,
    };
    return keys;
}

imageio::Properties ImageConverter::destinationOptions(const imageio::ImageSource& source, ResizeMode mode,
                                                       const PixelSize::SizeType& sizeType,
                                                       std::optional<double> quality,
                                                       bool shouldIncludeExifData) {
    const auto properties = source.copyPropertiesAtIndex(0);
    if (!properties)
        fail(ImageConverterError::cannotCopyPropertiesFromSource);

    imageio::Properties options;
    // A source without a readable size gives 0 or 0/0 here; neither is a limit a
    // writer can honour, so only a positive finite limit is passed on.
    const auto limit = sizeType.maxPixelSize(mode, pixelSizeForOptions(*properties));
    if (limit && std::isfinite(*limit) && *limit > 0)
        options.insert(imageio::kImageDestinationImageMaxPixelSize, *limit);
    if (quality)
        options.insert(imageio::kImageDestinationLossyCompressionQuality, *quality);

    if (shouldIncludeExifData) {
        imageio::Properties merged = *properties;
        for (auto option = options.cbegin(); option != options.cend(); ++option)
            merged.insert(option.key(), option.value());
        return merged;
    }

    if (!options.contains(imageio::kImageDestinationImageMaxPixelSize))
        options.insert(imageio::kImagePropertyExifDictionary, imageio::nullValue());
    for (const auto& key : strippedMetadataKeys())
        options.insert(key, imageio::nullValue());
    // Beyond the listed keys: IPTC and XMP name people and places too (By-line, City,
    // Caption; dc:creator, photoshop:City, Iptc4xmpCore:Location), which a user who
    // removes metadata expects gone. The colour profile is no metadata here and stays.
    options.insert(imageio::kImagePropertyIPTCDictionary, imageio::nullValue());
    options.insert(imageio::kImageMetadataShouldExcludeXMP, true);
    return options;
}
