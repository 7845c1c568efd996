#pragma once

#include "MarrowvaneKit/ImageConverterError.h"
#include "MarrowvaneKit/ImageConverterException.h"
#include "MarrowvaneKit/PixelSize.h"
#include "MarrowvaneKit/ResizeMode.h"
#include "MarrowvaneKit/Size.h"
#include "platform/imageio/ImageIO.h"
#include "platform/uti/UTType.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The conversion engine: static operations only, no state, safe to call from many
// threads at once. Conversions go through the image service (platform/imageio);
// WebP and AVIF, which the service does not write, go through the engine's own
// encoders. Failures are thrown as ImageConverterException, or as the file
// system's or an encoder's own exception.
class ImageConverter {
public:
    ImageConverter() = delete;

    // The options of one conversion, compared field by field.
    struct Configuration {
        ResizeMode resizeMode = ResizeMode::original;
        PixelSize maxPixelSize = PixelSize::custom();
        std::optional<double> quality; // 0 to 1; none: each writer's own default (AVIF: 1.0)
        bool shouldIncludeExifData = false;

        // The pixel size of the output of a source this large under these options,
        // known before anything is converted.
        Size outputDimensions(Size sourcePixels) const {
            return maxPixelSize.type.outputDimensions(resizeMode, sourcePixels);
        }

        bool operator==(const Configuration&) const = default;
    };

    // The type for "image/avif", made once.
    static const uti::UTType& avifType();

    // Type lists: asked of the image service on every call, in its order.
    static std::vector<std::string> readableTypeIdentifiers();
    static std::vector<uti::UTType> supportedInputTypes();
    // The service's writable identifiers, then WebP, then "org.aomedia.avif", each
    // identifier once (the first time it comes).
    static std::vector<std::string> writableTypeIdentifiers();
    // writableTypeIdentifiers() as types, then avifType(), each type once.
    static std::vector<uti::UTType> supportedOutputTypes();

    // True when the file's type is one of the readable types (identity, not conformance).
    static bool isSupportedInput(const std::filesystem::path& url);
    // The same against a list made once by the caller, for walks over many files.
    static bool isSupportedInput(const std::filesystem::path& url,
                                 const std::vector<uti::UTType>& supportedInputTypes);

    // Converts the first image of `source` into `destination`. The file appears at
    // `destination` only when complete; an existing file there (the source itself
    // included) stays untouched when the conversion fails.
    static void convert(const std::filesystem::path& source, const std::filesystem::path& destination,
                        const uti::UTType& type, const Configuration& configuration);
    // The same into memory.
    static QByteArray convertToData(const std::filesystem::path& source, const uti::UTType& type,
                                    const Configuration& configuration);
    // Converts into `directory`/NAME.EXT (NAME: the source's name without its
    // extension; EXT: the type's preferred one, left out when it has none). A failure
    // is printed, not thrown. Returns the output path either way.
    static std::filesystem::path convertIntoDirectory(const std::filesystem::path& source,
                                                      const std::filesystem::path& directory,
                                                      const uti::UTType& type,
                                                      const Configuration& configuration);

    // A decoded, upright image whose longer edge is max(width, height) x scale; none
    // when the file cannot be read.
    // `failure`, when given, receives why there is none, in a line's words.
    static std::optional<QImage> thumbnail(const std::filesystem::path& url, Size size, double scale,
                                           std::string* failure = nullptr);

    // The pixel size of the first image as it is shown (its orientation applied, as
    // every output is written); (0, 0) when it cannot be read.
    static Size pixelDimensions(const imageio::ImageSource& source);
    static Size sourcePixelSize(const std::filesystem::path& url);

    // The property keys nulled when metadata is not kept, in the order they are set.
    static const std::vector<QString>& strippedMetadataKeys();

    // The options handed to the image service with image 0 of `source`: the size
    // limit, the quality and the metadata choice. Throws cannotCopyPropertiesFromSource.
    static imageio::Properties destinationOptions(const imageio::ImageSource& source, ResizeMode mode,
                                                  const PixelSize::SizeType& sizeType,
                                                  std::optional<double> quality, bool shouldIncludeExifData);

    // The engine's own encoders (defined with the WebP and AVIF routes). WebP ignores
    // the metadata choice; AVIF goes through an in-memory PNG made with the configuration.
    static QByteArray encodeWebP(const std::filesystem::path& source, ResizeMode mode,
                                 const PixelSize::SizeType& sizeType, std::optional<double> quality);
    static QByteArray encodeAVIF(const std::filesystem::path& source, const Configuration& configuration);

private:
    // The routes that come before the image service: the bytes for types the engine
    // encodes itself (WebP, AVIF when the service cannot write them), or none when the
    // image service's route is to be taken. The single place where output types are
    // routed to the engine's own encoders.
    static std::optional<QByteArray> encodedBytesFromOwnEncoders(const std::filesystem::path& source,
                                                                 const uti::UTType& type,
                                                                 const Configuration& configuration);
};
