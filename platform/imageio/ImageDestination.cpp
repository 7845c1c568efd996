/*
 * Converts one source image into one format and delivers the bytes to a file or to a caller's
 * buffer. A destination is created, given its image by addImageFromSource and then completed by
 * finalize, in that order. Decoding and encoding happen while the image is added; the bytes wait
 * in Impl, and finalize only hands them over. Failures after creation leave their text in Impl for
 * errorDescription, while a refused creation gives nullptr.
 */
#include "platform/imageio/ImageDestination.h"

#include "platform/foundation/AtomicFileWriter.h"
#include "platform/imageio/DecodingFault.h"
#include "platform/imageio/Formats.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/SourceImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace imageio {

// Either path or buffer is set, and a non-null buffer marks a buffer destination. The buffer
// belongs to the caller and must live until finalize has run. added and finalized are never set
// back, so a destination serves one conversion.
struct ImageDestination::Impl {
    std::filesystem::path path;      // a file destination
    QByteArray* buffer = nullptr;    // a buffer destination
    const detail::WritableFormat* format = nullptr;
    bool added = false;
    bool finalized = false;
    std::optional<QByteArray> encoded;  // set by a successful addImageFromSource
    std::string error;
};

ImageDestination::ImageDestination(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ImageDestination::~ImageDestination() = default;

std::unique_ptr<ImageDestination> ImageDestination::createWithURL(const std::filesystem::path& path,
                                                                  std::string_view typeIdentifier,
                                                                  std::size_t count) {
    // Comes before the format lookup because the availability checks query libvips, and their
    // answers are then kept for the whole process.
    initialize();
    const detail::WritableFormat* format = detail::availableWritableFormat(typeIdentifier);
    if (count != 1 || !format || path.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->format = format;
    return std::make_unique<ImageDestination>(std::move(impl));
}

std::unique_ptr<ImageDestination> ImageDestination::createWithData(QByteArray* buffer,
                                                                   std::string_view typeIdentifier,
                                                                   std::size_t count) {
    initialize();
    const detail::WritableFormat* format = detail::availableWritableFormat(typeIdentifier);
    if (count != 1 || !format || !buffer) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->buffer = buffer;
    impl->format = format;
    return std::make_unique<ImageDestination>(std::move(impl));
}

namespace {

// Missing, non-numeric, infinite, NaN, zero and negative values all give none, so callers treat
// them as an option not given. QVariant also converts numeric text, so "300" counts as 300.
std::optional<double> positiveNumber(const Properties& options, const QString& key) {
    if (!options.contains(key)) return std::nullopt;
    bool ok = false;
    const double value = options.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

// Why a conversion of `source` failed: the source's own fault when it has one (the
// usual cause, as libvips computes the pixels while it encodes), else the failed step.
std::string failureCause(const ImageSource::Impl& source, const std::string& failedStep) {
    // The refusal is asked first because decodingFault may only run on a source that may be
    // decoded. decodingFault decodes the source again, a cost paid only after a failure; if that
    // finds nothing wrong, the failed step's text is used.
    if (auto refusal = detail::decodingRefusal(source)) return *refusal;
    return detail::decodingFault(source).value_or(failedStep);
}

} // namespace

// Decodes the source with the traits of the format, applies the replaced resolution and profile,
// gathers the metadata and encodes the result into memory. Nothing is returned: success shows as a
// filled d.encoded, and failure as an empty one with d.error set.
void ImageDestination::addImageFromSource(const ImageSource& source, std::size_t index, const Properties& options) {
    Impl& d = *impl_;
    if (d.added) {
        d.error = "a destination takes one image";
        // A second image also drops the first one's bytes, so finalize then fails instead of
        // delivering the first image.
        d.encoded.reset();
        return;
    }
    // Set before the checks below, so even an attempt that fails uses up the destination.
    d.added = true;
    if (index != 0 || index >= source.count()) {
        d.error = "no image at index " + std::to_string(index);
        return;
    }
    const ImageSource::Impl& input = source.impl();
    const detail::WritableFormat& format = *d.format;

    std::optional<double> quality;
    if (options.contains(kImageDestinationLossyCompressionQuality)) {
        bool ok = false;
        const double value = options.value(kImageDestinationLossyCompressionQuality).toDouble(&ok);
        // Out-of-range values are pulled in, 1.5 to 1.0 and -0.2 to 0.0. Zero is a valid quality
        // here, which is why positiveNumber is not used; an unusable value leaves the encoder's
        // default.
        if (ok && std::isfinite(value)) quality = std::clamp(value, 0.0, 1.0);
    }

    // The ICC profile: nulled means the pixels go to sRGB and no profile is written; a
    // different profile replaces the source's as given.
    const bool profileNulled = options.contains(kImagePropertyProfileData) &&
                               isNullValue(options.value(kImagePropertyProfileData));
    // Stays empty when the given profile equals the source's own or is not a byte array; the
    // source's profile is then handled as if the option were absent.
    std::optional<QByteArray> replacedProfile;
    if (options.contains(kImagePropertyProfileData) && !profileNulled &&
        options.value(kImagePropertyProfileData).metaType() == QMetaType::fromType<QByteArray>() &&
        options.value(kImagePropertyProfileData).toByteArray() != input.headerProperties.value(kImagePropertyProfileData).toByteArray())
        replacedProfile = options.value(kImagePropertyProfileData).toByteArray();

    detail::PipelineOptions pipeline;
    pipeline.maxPixelSize = positiveNumber(options, kImageDestinationImageMaxPixelSize);
    pipeline.formatMaxEdge = format.maxEdge;
    pipeline.applyOrientation = true;
    pipeline.keepAlpha = format.alpha;
    pipeline.keepSixteenBit = format.sixteenBit;
    pipeline.keepProfile = format.profile && !profileNulled;
    pipeline.forceColour = format.colourOnly;

    std::string error;
    detail::VipsImagePtr image = detail::decodeImage(input, pipeline, error);
    if (!image) {
        d.error = failureCause(input, error);
        return;
    }
    // Resolution and profile replacements.
    const auto dpiWidth = positiveNumber(options, kImagePropertyDPIWidth);
    const auto dpiHeight = positiveNumber(options, kImagePropertyDPIHeight);
    if (dpiWidth || dpiHeight || replacedProfile) {
        // libvips holds resolution in pixels per millimetre, so 300 dpi becomes 300 / 25.4, about
        // 11.81. An axis that was not given keeps its value. The copy has its own header, so
        // setting the profile below does not alter the decoded image.
        detail::VipsImagePtr copy = detail::vipsCall([&](VipsImage** out) {
            return vips_copy(image.get(), out, "xres", dpiWidth ? *dpiWidth / 25.4 : image->Xres, "yres",
                             dpiHeight ? *dpiHeight / 25.4 : image->Yres, nullptr);
        });
        if (!copy) {
            d.error = detail::vipsFailure("an image operation failed");
            return;
        }
        image = std::move(copy);
        // Only the attached profile changes; the pixel values are not converted to it. Formats
        // that embed no profile ignore the replacement.
        if (replacedProfile && format.profile) {
            vips_image_set_blob_copy(image.get(), VIPS_META_ICC_NAME, replacedProfile->constData(),
                                     std::size_t(replacedProfile->size()));
        }
    }

    const detail::SourceMetadata metadata =
        detail::outputMetadata(input.metadata(), input.properties(), options, image->Xsize, image->Ysize);
    // encodeInput only borrows the image and the metadata, so both must outlive the encode call.
    // The size given to outputMetadata is that of the final image, after any scaling.
    detail::EncodeInput encodeInput{image.get(), quality, &metadata};
    d.encoded = format.encode(encodeInput, error);
    // Encoding may be what first computes the pixels, so a damaged source can fail here although
    // decodeImage succeeded; failureCause looks for that before blaming the encoder.
    if (!d.encoded) d.error = failureCause(input, error.empty() ? "the encoder failed" : error);
}

// Delivers the encoded bytes and can succeed only once. A repeated call returns false and leaves
// the error text alone, and a failed write cannot be tried again on the same destination.
bool ImageDestination::finalize() {
    Impl& d = *impl_;
    if (d.finalized) return false;
    d.finalized = true;
    if (!d.added) {
        d.error = "no image was added";
        return false;
    }
    // addImageFromSource has already recorded the reason in d.error.
    if (!d.encoded) return false;
    if (d.buffer) {
        *d.buffer = std::move(*d.encoded);
        d.encoded.reset();
        return true;
    }
    try {
        // A FileWriteError becomes a false result with its text kept, so callers handle it like
        // the other failures.
        foundation::writeFileAtomically(d.path, d.encoded->constData(), std::size_t(d.encoded->size()));
    } catch (const foundation::FileWriteError& e) {
        d.error = e.what();
        return false;
    }
    d.encoded.reset();
    return true;
}

// Empty until something fails. The reference is good only as long as the destination exists.
const std::string& ImageDestination::errorDescription() const { return impl_->error; }

} // namespace imageio
